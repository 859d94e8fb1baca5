/*
 * Holds three modal dialogs that edit chart settings: the cursor-linked price display, the N-value
 * period and the fixed price scale. Each opener builds its dialog on the stack, runs it and
 * repaints the main window once the values are stored. None of them has a way to cancel: closing
 * by Escape or the window frame stores the fields just as OK does. Colours go further and are
 * written to the settings as soon as they are picked. Values pass through Settings, MainState,
 * SisuPeriodTable and the scale text functions.
 */
#include "mainwin/chart_dialogs.h"

#include "chart/chart_dialog_settings.h"
#include "controls/color_picker_dialog.h"
#include "controls/dialog_runner.h"
#include "core/color_table.h"
#include "core/sisu_periods.h"
#include "core/text_parse.h"
#include "data/chart_geometry.h"
#include "data/meigara_list.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

QString Text(const char* cp932) { return ToQt(std::string(cp932)); }

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(Text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A label leaves its background unpainted unless auto fill is on, so without the first line the
// back colour would not show.
void Paint(QLabel* label, TColor text, TColor back) {
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, TColorToQColor(text));
    p.setColor(QPalette::Window, TColorToQColor(back));
    label->setPalette(p);
}

// Called by the openers after a dialog has stored its values, so that the chart is drawn with the
// new ones.
void Repaint() { MainWindowServices().RepaintMainWindow(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Cursor-linked price display

TDispPriceSubForm::TDispPriceSubForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DispPriceSubForm"));
    setWindowTitle(Text("カーソル連動の株価表示条件"));
    auto* top = new QVBoxLayout(this);
    CheckInChart = new QCheckBox(Text("株価、日付をチャート画面内へ表示"), this);
    CheckInChart->setObjectName(QStringLiteral("CheckInChart"));
    CheckOutChart = new QCheckBox(Text("株価、日付を欄外へ表示"), this);
    CheckOutChart->setObjectName(QStringLiteral("CheckOutChart"));
    top->addWidget(CheckInChart);
    top->addWidget(CheckOutChart);
    // The order of the tabs matters: ShowPage expects the in-chart page at index 0 and the outside
    // page at index 1.
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    top->addWidget(Pages);

    // Created without a parent because addTab hands the page over to the tab widget, which then
    // deletes it.
    auto* inChart = new QWidget;
    auto* ig = new QGridLayout(inChart);
    ig->addWidget(new QLabel(Text("株価フォントのサイズ"), inChart), 0, 0);
    fontSize = new QLineEdit(inChart);
    fontSize->setObjectName(QStringLiteral("fontSize"));
    ig->addWidget(fontSize, 0, 1);
    FontSizeBtn = Button("FontSizeBtn", "参照", inChart);
    ig->addWidget(FontSizeBtn, 0, 2);
    FontColorInLabel = new QLabel(Text("チャート内フォントの色"), inChart);
    FontColorInLabel->setObjectName(QStringLiteral("FontColorInLabel"));
    // This label serves as a button for its own colour; the hand cursor hints at that and
    // eventFilter handles the click.
    FontColorInLabel->setCursor(Qt::PointingHandCursor);
    ig->addWidget(FontColorInLabel, 1, 0, 1, 3);
    ig->addWidget(new QLabel(Text("(背景色はﾁｬｰﾄど同じ、ﾌｫﾝﾄの色はｸﾘｯｸで変更可)"), inChart), 2, 0, 1, 3);
    ig->addWidget(new QLabel(Text("株価上のドラッグで表示位置の変更可能です"), inChart), 3, 0, 1, 3);
    Pages->addTab(inChart, Text("チャート内表示"));

    auto* outChart = new QWidget;
    auto* og = new QGridLayout(outChart);
    PriceLabel = new QLabel(Text("株価の色"), outChart);
    PriceLabel->setObjectName(QStringLiteral("PriceLabel"));
    DateLabel = new QLabel(Text("年月日の色"), outChart);
    DateLabel->setObjectName(QStringLiteral("DateLabel"));
    PriceFontColorBtn = Button("PriceFontColorBtn", "ﾌｫﾝﾄ色", outChart);
    BkPriceColorBtn = Button("BkPriceColorBtn", "背景色", outChart);
    DateFontColorBtn = Button("DateFontColorBtn", "ﾌｫﾝﾄ色", outChart);
    bkDateColorBtn = Button("bkDateColorBtn", "背景色", outChart);
    og->addWidget(PriceLabel, 0, 0);
    og->addWidget(PriceFontColorBtn, 0, 1);
    og->addWidget(BkPriceColorBtn, 0, 2);
    og->addWidget(DateLabel, 1, 0);
    og->addWidget(DateFontColorBtn, 1, 1);
    og->addWidget(bkDateColorBtn, 1, 2);
    Button1 = Button("Button1", "デフォルト色の戻す", outChart);
    og->addWidget(Button1, 2, 0, 1, 3);
    Pages->addTab(outChart, Text("欄外表示"));

    CheckDispEndPrice = new QCheckBox(Text("終値をチャートメモリ欄へ強調表示"), this);
    CheckDispEndPrice->setObjectName(QStringLiteral("CheckDispEndPrice"));
    top->addWidget(CheckDispEndPrice);
    BitBtn1 = Button("BitBtn1", "OK", this);
    BitBtn1->setDefault(true);
    top->addWidget(BitBtn1, 0, Qt::AlignRight);

    // The clicked signal comes from the user and not from setChecked, so each handler can set the
    // other box without calling the other handler back.
    connect(CheckInChart, &QCheckBox::clicked, this, &TDispPriceSubForm::CheckInChartClick);
    connect(CheckOutChart, &QCheckBox::clicked, this, &TDispPriceSubForm::CheckOutChartClick);
    // Colour table indexes, paired as ShowSamples uses them: 92 and 93 are text and back of the
    // price, 94 and 95 text and back of the date.
    const std::pair<QPushButton*, int> colorButtons[] = {
        {PriceFontColorBtn, 92}, {BkPriceColorBtn, 93}, {DateFontColorBtn, 94}, {bkDateColorBtn, 95}};
    // The index is copied into each lambda, because the loop variable is gone by the time a button
    // is clicked.
    for (const auto& [button, index] : colorButtons)
        connect(button, &QPushButton::clicked, this, [this, i = index] { PriceFontColorBtnClick(i); });
    // QLabel has no clicked signal, so its mouse events are watched through a filter.
    FontColorInLabel->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TDispPriceSubForm::Button1Click);
    connect(FontSizeBtn, &QPushButton::clicked, this, [this] {
        bool ok = false;
        QFont start = font();
        // QFont accepts only sizes above zero, so a field that reads as 0 or less starts the font
        // dialog at 1.
        start.setPointSize(std::max(1, TextToInt(FromQt(fontSize->text()))));
        const QFont chosen = QFontDialog::getFont(&ok, start, this);
        // Just the point size is taken from the chosen font, and it reaches the settings when
        // FormClose reads the field.
        if (ok) fontSize->setText(QString::number(chosen.pointSize()));
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    // Opening: near the in-chart display, the settings shown.
    const TSettingsRec& s = Settings;
    // Without a parent the offset is zero and the place depends on the chart percentages alone.
    const QPoint owner = parent != nullptr ? parent->geometry().topLeft() : QPoint();
    // Elements 1 and 2 hold the display position as percentages of the chart. If they come to 900
    // and 400 pixels and the owner's top is at 50, the dialog goes to x 600 and y 650.
    move(ChartWidthPercent(static_cast<float>(s.DispPriceJoken[1])) - 300,
         ChartHeightPercent(static_cast<float>(s.DispPriceJoken[2])) + owner.y() + 200);
    fontSize->setText(QString::number(s.DispPriceJoken[3]));
    // One flag sets both boxes to opposite states, and the two click handlers keep them so.
    CheckInChart->setChecked(s.DispPriceAndDateInChartFlag);
    CheckOutChart->setChecked(!s.DispPriceAndDateInChartFlag);
    ShowPage();
    CheckDispEndPrice->setChecked(s.DispEndPriceFlag);
    ShowSamples();
}

void TDispPriceSubForm::ShowSamples() {
    Paint(PriceLabel, GetSettingColor(92), GetSettingColor(93));
    Paint(DateLabel, GetSettingColor(94), GetSettingColor(95));
    // The in-chart sample uses colour 0 as its back, which has no button here; only the text
    // colour, 98, can be changed.
    Paint(FontColorInLabel, GetSettingColor(98), GetSettingColor(0));
}

void TDispPriceSubForm::ShowPage() { Pages->setCurrentIndex(CheckInChart->isChecked() ? 0 : 1); }

void TDispPriceSubForm::CheckInChartClick() {
    // Unchecking one box checks the other, so one display place remains chosen, and the page
    // follows it.
    CheckOutChart->setChecked(!CheckInChart->isChecked());
    ShowPage();
}

void TDispPriceSubForm::CheckOutChartClick() {
    CheckInChart->setChecked(!CheckOutChart->isChecked());
    ShowPage();
}

void TDispPriceSubForm::PriceFontColorBtnClick(int index) {
    TColorPickerDialog picker;
    picker.Color = GetSettingColor(static_cast<uint8_t>(index));
    // Leaving the picker without a choice keeps the old colour and the samples as they are.
    if (!picker.Execute(this)) return;
    // Takes effect in the settings at once; closing the dialog later does not undo it.
    SetSettingColor(static_cast<uint8_t>(index), picker.Color);
    ShowSamples();
}

void TDispPriceSubForm::Button1Click() {
    // Resets the four colours of the outside display. The in-chart font colour, 98, is not part of
    // this.
    SetSettingColor(92, clBlack);
    SetSettingColor(93, 0xC0F4F5);
    SetSettingColor(94, clBlack);
    SetSettingColor(95, 0xC0F4F5);
    ShowSamples();
}

void TDispPriceSubForm::FormClose() {
    // FormClose can be reached from closeEvent and again from the opener after the modal run. The
    // flag lets the first call store the fields and makes the later one do nothing.
    if (closed_) return;
    closed_ = true;
    Settings.DispPriceJoken[3] = TextToInt(FromQt(fontSize->text()));
    Settings.DispPriceAndDateInChartFlag = CheckInChart->isChecked();
    Settings.DispEndPriceFlag = CheckDispEndPrice->isChecked();
    // Clears the cursor captions once the new display mode is stored, so the repaint that follows
    // does not find text from the earlier mode.
    MainState.LabelX.Caption.clear();
    MainState.LabelY.Caption.clear();
}

bool TDispPriceSubForm::eventFilter(QObject* watched, QEvent* event) {
    // Acts on release of any mouse button over the label. Returning true ends the handling of that
    // event, while the rest go on to the base class.
    if (watched == FontColorInLabel && event->type() == QEvent::MouseButtonRelease) {
        PriceFontColorBtnClick(98);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDispPriceSubForm::closeEvent(QCloseEvent* event) {
    FormClose();
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------
// N-value period

TSisuParameterForm::TSisuParameterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SisuParameterForm"));
    setWindowTitle(Text("指標パラメーターの設定"));
    auto* top = new QVBoxLayout(this);
    AshiName = new QLabel(this);
    AshiName->setObjectName(QStringLiteral("AshiName"));
    AshiName->setAutoFillBackground(true);
    QPalette yellow = AshiName->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    yellow.setColor(QPalette::WindowText, Qt::black);
    AshiName->setPalette(yellow);
    top->addWidget(AshiName);
    SisuParaControl = new QTabWidget(this);
    SisuParaControl->setObjectName(QStringLiteral("SisuParaControl"));
    // An empty page, but it must stay in first place: the code below takes index 1 to be the
    // N-value page.
    SisuParaControl->addTab(new QWidget, Text("一般"));
    auto* nPage = new QWidget;
    auto* ng = new QGridLayout(nPage);
    ng->addWidget(new QLabel(Text("Ｎ値の計算パラメータ(ex 20)"), nPage), 0, 0);
    NValue = new QLineEdit(nPage);
    NValue->setObjectName(QStringLiteral("NValue"));
    ng->addWidget(NValue, 0, 1);
    SisuParaControl->addTab(nPage, Text("N値"));
    top->addWidget(SisuParaControl);
    OKBtn = Button("OKBtn", "OK", this);
    OKBtn->setDefault(true);
    top->addWidget(OKBtn, 0, Qt::AlignRight);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TSisuParameterForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can be shown more than once, for example after being minimized. The guard keeps a
    // later show event from overwriting a period the user is typing.
    if (!activated_) FormActivate();
}

void TSisuParameterForm::FormActivate() {
    activated_ = true;
    const int page = MainState.SisuParaPageIndex;
    // Returns to the page used last time; an index outside the tabs leaves the first page open.
    // This runs before the signal is connected, so choosing the page here does not set off
    // SisuParaControlChange.
    if (page >= 0 && page < SisuParaControl->count()) SisuParaControl->setCurrentIndex(page);
    if (page == 1) NValue->setText(QString::number(SisuPeriodTable.NValuePeriod));
    AshiName->setText(ToQt(SisuParameterKindLabel()));
    connect(SisuParaControl, &QTabWidget::currentChanged, this, &TSisuParameterForm::SisuParaControlChange,
            Qt::UniqueConnection);
}

void TSisuParameterForm::SisuParaControlChange() {
    // SisuParaPageIndex still names the page being left, since the next line updates it. Going
    // from page 1 to page 0 therefore stores the typed period first and then sets the index to 0.
    if (MainState.SisuParaPageIndex == 1) StoreNValuePeriod(FromQt(NValue->text()));
    MainState.SisuParaPageIndex = SisuParaControl->currentIndex();
    // Reads the period back from the table, so the field shows the value in force and not the raw
    // text typed before.
    if (MainState.SisuParaPageIndex == 1) NValue->setText(QString::number(SisuPeriodTable.NValuePeriod));
}

void TSisuParameterForm::FormClose() {
    // No tab has changed here; the call is made to store the period if the N-value page is open.
    // It must come before the write, or the last edit would be missing from what is saved.
    SisuParaControlChange();
    WriteSisuPeriods("Quelba", Settings.DataKind, Settings.AshiKind);
}

void TSisuParameterForm::done(int result) {
    // QDialog sends accept, reject and the window's close through done, so the periods are written
    // however the dialog ends.
    FormClose();
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------
// Fixed price scale

TMemoriForm::TMemoriForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MemoriForm"));
    setWindowTitle(Text("固定目盛の設定"));
    auto* grid = new QGridLayout(this);
    MeigaraName = new QLabel(this);
    MeigaraName->setObjectName(QStringLiteral("MeigaraName"));
    grid->addWidget(MeigaraName, 0, 0, 1, 2);
    grid->addWidget(new QLabel(Text("銘柄別固定目盛入力"), this), 1, 0);
    EachMemoriStr = new QLineEdit(this);
    EachMemoriStr->setObjectName(QStringLiteral("EachMemoriStr"));
    grid->addWidget(EachMemoriStr, 1, 1);
    grid->addWidget(new QLabel(Text("全銘柄固定目盛入力"), this), 2, 0);
    AllMemoriStr = new QLineEdit(this);
    AllMemoriStr->setObjectName(QStringLiteral("AllMemoriStr"));
    grid->addWidget(AllMemoriStr, 2, 1);
    const char* const help[] = {"「入力例」 使用出来る変数は、L,Hのみ、全て半角",
                                "１．1000,2000  目盛の下端、上端を実株価で指定",
                                "２．1000,10%     目盛の下端は実株価、10%(100円)で増加",
                                "３．L,10%   下端はQuelbaの計算値、目盛幅を10%づつ増加",
                                "４．L,100   下端はQuelbaの計算値、目盛幅を100円づつ増加",
                                "５．目盛の増加は下端方向からのみです。",
                                "デフォルトは、L,Hで、Quelbaの計算値を使用"};
    // The help lines take rows 3 to 9, and row then stands at 10 for the OK button.
    int row = 3;
    for (const char* line : help) grid->addWidget(new QLabel(Text(line), this), row++, 0, 1, 2);
    OKBtn = Button("OKBtn", "OK", this);
    OKBtn->setDefault(true);
    grid->addWidget(OKBtn, row, 1, Qt::AlignRight);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // accept leads to done, which stores the same two texts once more.
        OKBtnClick();
        accept();
    });

    // Issues count from 1. With no valid index or no list, the name and the field for the single
    // issue stay empty, and just the text for all issues is filled in.
    const int32_t n = MainState.MeigaraIndex;
    if (n > 0 && n <= MeigaraCount && MeigaraList != nullptr) {
        MeigaraName->setText(ToQt(MeigaraList->Rec[n].Name.Str()));
        EachMemoriStr->setText(ToQt(EachMemoriText(n)));
    }
    AllMemoriStr->setText(ToQt(AllMemoriText()));
}

void TMemoriForm::OKBtnClick() {
    // The index is read again at this point and not kept from the constructor, so the shown issue
    // must not change while the dialog is open, or the text would be stored for another one.
    StoreMemoriTexts(FromQt(AllMemoriStr->text()), FromQt(EachMemoriStr->text()), MainState.MeigaraIndex);
}

void TMemoriForm::done(int result) {
    OKBtnClick();
    QDialog::done(result);
}

// ---------------------------------------------------------------------------------------
// Openers

void OpenDispPriceSubForm(QWidget* mainWindow) {
    TDispPriceSubForm form(mainWindow);
    RunModal(form);
    // Covers endings that send no close event; the fields can still be read because the form lives
    // until the end of this function.
    form.FormClose();
    Repaint();
}

void OpenSisuParameterForm(QWidget* mainWindow) {
    TSisuParameterForm form(mainWindow);
    // The form's done has already stored and written the periods when this returns, so nothing is
    // left but the repaint.
    RunModal(form);
    Repaint();
}

void OpenMemoriForm(QWidget* mainWindow) {
    TMemoriForm form(mainWindow);
    RunModal(form);
    Repaint();
}
