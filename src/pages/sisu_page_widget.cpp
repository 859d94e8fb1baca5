#include "pages/sisu_page_widget.h"

#include "chart/page_handlers.h"
#include "controls/dialog_runner.h"
#include "controls/sisu_form.h"
#include "core/color_table.h"
#include "data/data_paths.h"
#include "pages/sisu_page.h"
#include "platform/html_help.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

// The page's file filters: the save dialog offers "*.sis", the open dialog both spellings.
const char* const kSaveFilter = "指数設定ﾃｷｽﾄ･ﾌｧｲﾙ(*.sis)";
const char* const kLoadFilter = "指数設定ﾃｷｽﾄ･ﾌｧｲﾙ(*.SIS *.sis)";

// Handlers end quietly on a fault, keeping what was done so far.
template <typename F>
void Quietly(F&& work) {
    try {
        work();
    } catch (...) {
    }
}

QLineEdit* NamedEdit(QWidget* parent, const char* name, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(width);
    return edit;
}

QLabel* NewLabel(QWidget* parent, const char* text) { return new QLabel(Q(text), parent); }

// The colour marks and their colour-table entries.
struct TMarkRow {
    const char* Name;
    uint8_t ColorIndex;
};
const TMarkRow kIchimokuMarks[5] = {{"colorItiTenkan", 22}, {"colorItiKijun", 23}, {"colorItiSenkoUp", 24},
                                    {"colorItiSenkoDn", 25}, {"colorItiTiko", 26}};
const TMarkRow kSisuMarks[6] = {{"colorSisu1", 16}, {"colorSisu2", 17}, {"colorsisu3", 18},
                                {"colorSisu4", 40}, {"colorSisu5", 41}, {"colorSisu6", 42}};
constexpr uint8_t kPaneLineColor1 = 58;  // pane 1 short; medium and long follow, then pane 2

}  // namespace

TSisuPageWidget::TSisuPageWidget(QWidget* parent) : QScrollArea(parent), content_(new QWidget) {
    setObjectName(QStringLiteral("SisuScrollBox"));
    setFrameShape(QFrame::NoFrame);
    const QPalette silver(QColor(192, 192, 192));
    setPalette(silver);
    setAutoFillBackground(true);
    content_->setPalette(silver);
    content_->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    SisuPanel2 = new QWidget(content_);
    SisuPanel2->setObjectName(QStringLiteral("SisuPanel2"));
    auto addMark = [this](uint8_t index, const QString& name, QWidget* owner) {
        auto* mark = new TColorMark(index, "クリックで変更可", owner);
        mark->setObjectName(name);
        connect(mark, &TColorMark::clicked, this, [this, mark] { colorSisu1Click(mark); });
        ColorMarks.push_back(mark);
        return mark;
    };

    auto* grid = new QGridLayout(SisuPanel2);
    grid->setHorizontalSpacing(6);
    int r = 0;
    SisuNum = NamedEdit(SisuPanel2, "SisuNum", 40);
    SumSisuNum = NamedEdit(SisuPanel2, "SumSisuNum", 40);
    grid->addWidget(NewLabel(SisuPanel2, "表示指数の数(MAX=6)"), r, 0);
    grid->addWidget(SisuNum, r, 1, Qt::AlignLeft);
    grid->addWidget(NewLabel(SisuPanel2, "同総合ｻｲﾝ用(MAX=6)"), r, 2);
    grid->addWidget(SumSisuNum, r, 3, Qt::AlignLeft);
    ++r;
    grid->addWidget(NewLabel(SisuPanel2, "計算周期"), r, 2);
    grid->addWidget(NewLabel(SisuPanel2, "転換ﾚﾍﾞﾙ"), r, 3);
    grid->addWidget(NewLabel(SisuPanel2, "太線"), r, 4);
    grid->addWidget(NewLabel(SisuPanel2, "ﾗｲﾝ色"), r, 5, 1, 3);
    static const char* const rowLabels[7] = {"", "指数　１ ---", "指数　２ ---", "指数　３ ---",
                                             "指数　４ ---", "指数　５ ---", "指数　６ ---"};
    static const char* const lineKinds[3] = {"s", "m", "L"};
    for (int p = 1; p <= 6; ++p) {
        ++r;
        const QString n = QString::number(p);
        grid->addWidget(NewLabel(SisuPanel2, rowLabels[p]), r, 0);
        Sisu[p] = new QComboBox(SisuPanel2);
        Sisu[p]->setObjectName(QStringLiteral("Sisu") + n);
        Sisu[p]->setMinimumContentsLength(14);
        Sisu[p]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        Calc[p] = NamedEdit(SisuPanel2, ("Calc" + std::to_string(p)).c_str(), 85);
        Tenkan[p] = NamedEdit(SisuPanel2, ("Tenkan" + std::to_string(p)).c_str(), 70);
        sisuLW[p] = new QCheckBox(SisuPanel2);
        sisuLW[p]->setObjectName(QStringLiteral("LW") + n);
        grid->addWidget(Sisu[p], r, 1);
        grid->addWidget(Calc[p], r, 2);
        grid->addWidget(Tenkan[p], r, 3);
        grid->addWidget(sisuLW[p], r, 4, Qt::AlignCenter);
        for (int j = 0; j < 3; ++j)
            grid->addWidget(addMark(static_cast<uint8_t>(kPaneLineColor1 + 3 * (p - 1) + j),
                                    QStringLiteral("Color") + n + QLatin1String(lineKinds[j]), SisuPanel2),
                            r, 5 + j);
        connect(Sisu[p], qOverload<int>(&QComboBox::activated), this, [this, p] { Sisu1Change(p); });
    }

    auto addRow = [&](const char* label, QWidget* box, const char* note = nullptr) {
        ++r;
        QLabel* caption = NewLabel(SisuPanel2, label);
        grid->addWidget(caption, r, 0);
        grid->addWidget(box, r, 1, 1, note ? 1 : 3, Qt::AlignLeft);
        if (note) grid->addWidget(NewLabel(SisuPanel2, note), r, 2, 1, 4);
        return caption;
    };
    KabukaIdo = NamedEdit(SisuPanel2, "KabukaIdo", 150);
    DekidakaIdo = NamedEdit(SisuPanel2, "DekidakaIdo", 150);
    Kind = new QComboBox(SisuPanel2);
    Kind->setObjectName(QStringLiteral("IdoHeikinKind"));
    for (const char* e : IdoKindEntries) Kind->addItem(Q(e));
    Itime1 = NamedEdit(SisuPanel2, "Itime1", 80);
    Itime2 = NamedEdit(SisuPanel2, "Itime2", 80);
    KairiIdoHeikatu = NamedEdit(SisuPanel2, "KairiIdoHeikatu", 80);
    IdoRateHeikatu = NamedEdit(SisuPanel2, "IdoRateHeikatu", 80);
    SumSisuHeikatu = NamedEdit(SisuPanel2, "SumSisuHeikatu", 40);
    TenkanTotalSign = NamedEdit(SisuPanel2, "TenkanTotalSign", 80);
    addRow("株価移動平均線", KabukaIdo);
    addRow("出来高移動平均線", DekidakaIdo);
    addRow("株価移動平均線種別", Kind);
    addRow("一目均衡(転換,基準)", Itime1, "(推奨 9,26)");
    addRow("一目均衡(先行,遅行)", Itime2, "(推奨 52,26)");
    auto* ichimokuMarks = new QWidget(SisuPanel2);
    auto* im = new QHBoxLayout(ichimokuMarks);
    im->setContentsMargins(0, 0, 0, 0);
    for (const TMarkRow& m : kIchimokuMarks) im->addWidget(addMark(m.ColorIndex, QLatin1String(m.Name), ichimokuMarks));
    im->addStretch();
    addRow("", ichimokuMarks);
    KairiIdoHeikatuLabel = addRow("ｶｲﾘ線の移動平均平滑", KairiIdoHeikatu, "(ex 3,3,3 ゼロで平滑なし)");
    IdoRateHeikatuLabel = addRow("株価移動平均変化率平滑", IdoRateHeikatu, "(ex. 8,8,8など、0,0,0で平滑なし)");
    addRow("総合ｻｲﾝ用平滑", SumSisuHeikatu, "(ゼロで平滑なし)");
    addRow("総合ｻｲﾝ用転換ﾚﾍﾞﾙ", TenkanTotalSign);
    auto* sisuMarks = new QWidget(SisuPanel2);
    auto* sm = new QHBoxLayout(sisuMarks);
    sm->setContentsMargins(0, 0, 0, 0);
    for (const TMarkRow& m : kSisuMarks) sm->addWidget(addMark(m.ColorIndex, QLatin1String(m.Name), sisuMarks));
    sm->addStretch();
    addRow("汎用色指定", sisuMarks);

    ++r;
    AshiName = new QLabel(SisuPanel2);
    AshiName->setObjectName(QStringLiteral("AshiName"));
    grid->addWidget(AshiName, r, 0);
    auto* buttons = new QHBoxLayout;
    SaveSisuJokenBtn = new QPushButton(Q("保存"), SisuPanel2);
    SaveSisuJokenBtn->setObjectName(QStringLiteral("SaveSisuJokenBtn"));
    LoadSisuJokenBtn = new QPushButton(Q("読込"), SisuPanel2);
    LoadSisuJokenBtn->setObjectName(QStringLiteral("LoadSisuJokenBtn"));
    UserSisuBtn = new QPushButton(Q("ﾕｰｻﾞｰ定義指数"), SisuPanel2);
    UserSisuBtn->setObjectName(QStringLiteral("UserSisuBtn"));
    HelpBtn1 = new QPushButton(Q("ﾍﾙﾌﾟ"), SisuPanel2);
    HelpBtn1->setObjectName(QStringLiteral("HelpBtn1"));
    for (QPushButton* b : {SaveSisuJokenBtn, LoadSisuJokenBtn, UserSisuBtn, HelpBtn1}) buttons->addWidget(b);
    grid->addLayout(buttons, r, 1, 1, 7);
    SisuPanel2->adjustSize();

    connect(KabukaIdo, &QLineEdit::textEdited, this, [this](const QString& text) {
        ReadTexts();
        Quietly([&] { KabukaIdoChange(Texts, FromQt(text)); });
        ShowTexts();
    });
    connect(Kind, qOverload<int>(&QComboBox::activated), this, [this] {
        ReadTexts();
        Quietly([&] { KabukaIdoChange(Texts, Texts.KabukaIdo); });
        ShowTexts();
    });
    connect(DekidakaIdo, &QLineEdit::textEdited, this,
            [](const QString& text) { Quietly([&] { DekidakaIdoChange(FromQt(text)); }); });
    connect(SaveSisuJokenBtn, &QPushButton::clicked, this, &TSisuPageWidget::SaveSisuJokenBtnClick);
    connect(LoadSisuJokenBtn, &QPushButton::clicked, this, &TSisuPageWidget::LoadSisuJokenBtnClick);
    connect(UserSisuBtn, &QPushButton::clicked, this, &TSisuPageWidget::UserSisuBtnClick);
    connect(HelpBtn1, &QPushButton::clicked, this, &TSisuPageWidget::HelpBtn1Click);
    setWidget(content_);
    setWidgetResizable(false);
}

void TSisuPageWidget::ShowPage() {
    const std::vector<std::string> entries = SisuKindListEntries();
    for (int p = 1; p <= 6; ++p) {
        const QSignalBlocker block(Sisu[p]);
        Sisu[p]->clear();
        for (const std::string& e : entries) Sisu[p]->addItem(ToQt(e));
    }
    for (TColorMark* mark : ColorMarks) mark->SetColor(GetSettingColor(mark->ColorIndex()));
    for (QWidget* w : {static_cast<QWidget*>(UserSisuBtn), static_cast<QWidget*>(SumSisuNum),
                       static_cast<QWidget*>(SumSisuHeikatu), static_cast<QWidget*>(TenkanTotalSign)})
        w->setEnabled(true);
    ShowSisuPage(Texts);
    ShowTexts();
    Arrange();
}

void TSisuPageWidget::LeavePage() {
    ReadTexts();
    ApplySisuPage(Texts);
    ShowTexts();
}

void TSisuPageWidget::Arrange() {
    SisuPanel2->adjustSize();
    const TSisuPanelPlace place =
        PlaceSisuPanel(viewport()->width(), viewport()->height(), SisuPanel2->width(), SisuPanel2->height());
    SisuPanel2->move(place.Left, place.Top);
    content_->resize(std::max(place.RangeWidth, viewport()->width()),
                     std::max(place.RangeHeight, viewport()->height()));
}

void TSisuPageWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    Arrange();
}

void TSisuPageWidget::ShowTexts() {
    ShowSisuTexts(Texts);
}

void TSisuPageWidget::ReadTexts() {
    ReadSisuTexts(Texts);
}

void TSisuPageWidget::Sisu1Change(int row) {
    const int index = Sisu[row]->currentIndex();
    if (index < 0) return;
    ReadTexts();
    Quietly([&] { ChooseSisuKind(Texts, row, index + 1); });
    ShowTexts();
}

void TSisuPageWidget::SaveSisuJokenBtnClick() {
    TFileRequest request;
    request.Save = true;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q(kSaveFilter);
    const std::string chosen = ChooseFile(request);
    ReadTexts();
    Quietly([&] { SaveSisuSet(Texts, chosen); });
    ShowTexts();
}

void TSisuPageWidget::LoadSisuJokenBtnClick() {
    TFileRequest request;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q(kLoadFilter);
    const std::string chosen = ChooseFile(request);
    ReadTexts();
    Quietly([&] { LoadSisuSet(Texts, chosen); });
    ShowTexts();
}

void TSisuPageWidget::colorSisu1Click(TColorMark* mark) {
    Quietly([&] {
        if (!ColorDialog1.Execute(this)) return;
        SetSettingColor(mark->ColorIndex(), ColorDialog1.Color);
        mark->SetColor(ColorDialog1.Color);
    });
}

void TSisuPageWidget::UserSisuBtnClick() {
    MainState.MacroKind = 2;  // user indicators
    MainState.MacroSubKind = 0;
    MainWindowServices().ShowMacroEditor();
}

void TSisuPageWidget::HelpBtn1Click() { CallHtmlHelp(this, GetHelpFileName('F'), HH_HELP_CONTEXT, 1); }

TSisuPageWidget* InstallSisuPage(QWidget* page) {
    if (page == nullptr) return nullptr;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<TSisuPageWidget> widget = new TSisuPageWidget(page);
    layout->addWidget(widget);
    TPageHooks hooks;
    hooks.Show = [widget] {
        if (widget) widget->ShowPage();
    };
    hooks.Apply = [widget] {
        if (widget) widget->LeavePage();
    };
    // A resize only lays the panel out again: filling it anew would drop what was typed.
    hooks.Resize = [widget] {
        if (widget) widget->Arrange();
    };
    RegisterPageHooks(TMainPage::Sisu, std::move(hooks));
    return widget;
}
