/*
 * Builds the trade system settings dialog page by page and moves its data between the controls and
 * one Values record. The constructor fills Values and shows them, the button handlers change parts
 * of them, and closing reads the controls back and stores the result. The three-point charge rows
 * take their own path through ReadCharge and ShowCharge, since their contents are filled at each
 * showing. Pages that are not shown leave their control pointers null, which the shared binding
 * tables allow for. A smaller dialog for pullback conditions and the registration of both openers
 * follow at the end.
 */
#include "controls/trade_form.h"

#include "chart/sisu_series_calc.h"
#include "controls/dialog_runner.h"
#include "controls/sisu_form.h"
#include "core/color_table.h"
#include "core/main_ini.h"
#include "core/number_format.h"
#include "core/text_parse.h"
#include "data/data_paths.h"
#include "data/price_model.h"
#include "platform/file_chooser.h"
#include "platform/ini_file.h"
#include "platform/internet_link.h"
#include "platform/message_handler.h"
#include "platform/sys_path.h"
#include "platform/text_codec.h"
#include "state/main_state.h"
#include "state/main_window_services.h"
#include "state/settings_record.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <vector>

// Each points to the open form of its kind while that form runs; the openers at the end of the
// file set and restore them.
TTradeForm* TradeForm = nullptr;
TUserSGNForm* UserSGNForm = nullptr;

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

const char* const NoChoice = "選択なし";
const char* const ChgFilter = "３点ﾁｬｰｼﾞ･ﾌｧｲﾙ(*.CHG)";
// Index of the band's centre line in the setting colours, used for both reading and writing it.
constexpr uint8_t ciHLBandCentre = 38;

// Indexed by page number, as is PageNames below, so the two tables must keep the same order. Entry
// 0 has a caption but gets no tab, because the constructor starts at page 1.
const char* const PageCaptions[TradePageCount] = {
    "ｲﾝｽﾀﾝﾄ･ﾌﾟﾛﾌｨｯﾄ", "３点ﾁｬｰｼﾞ", "押目買/戻売", "ｲﾝﾊﾟﾙｽ･ｼｽﾃﾑ", "HLﾊﾞﾝﾄﾞ", "中源線", "総合指数ｻｲﾝ",
    "ﾄﾘﾌﾟﾙ･ﾓﾒﾝﾀﾑ", "ﾘｽｸ指数", "株価移動平均のｸﾛｽ", "ﾊﾟﾀｰﾝ認識", "画面設定例", "ｷﾝｸﾞ･ｹﾙﾄﾅｰ",
    "ﾄﾚｰﾄﾞ･ｼｽﾃﾑの検証", "ｻｰﾓｽﾀｯﾄ", "統合ｻｲﾝ", "ﾎﾞﾗﾃｨﾘﾃｨｰ･ｼｽﾃﾑ", "ﾄﾚﾝﾄﾞSMA", "フィボナッチ"};
// The numbers in these names do not follow the page order: page 3, for example, is "TabSheet2".
// Look pages up by index, not by the digits.
const char* const PageNames[TradePageCount] = {
    "TabSheet1",  "TabSheet3",  "TabSheet4",  "TabSheet2",  "TabSheet7",  "TabSheet8",  "TabSheet9",
    "TabSheet10", "TabSheet11", "TabSheet12", "TabSheet13", "TabSheet14", "TabSheet15", "TabSheet16",
    "TabSheet20", "TabSheet21", "TabSheet22", "TrendSMA",   "TabSheet23"};

QComboBox* IndexCombo(QWidget* parent) {
    auto* box = new QComboBox(parent);
    // Kinds count from 1 and combo items from 0, so item 0 is SisuSeriesKind(1). A stored item
    // number is therefore one less than its kind number.
    for (int k = 1; k <= TradeIndexCount; ++k) box->addItem(Q(SisuSeriesKind(k)->Name));
    box->setPlaceholderText(Q(NoChoice));
    return box;
}

// A list choice: the item, or none with "選択なし" shown.
void ShowChoice(QComboBox* box, int item) { box->setCurrentIndex(item >= 0 && item < box->count() ? item : -1); }

void SetText(QLineEdit* edit, const std::string& text) { edit->setText(ToQt(text)); }
std::string Text(const QLineEdit* edit) { return FromQt(edit->text()); }

QLineEdit* AddEdit(QFormLayout* form, const char* label, const char* name) {
    // The form layout is already installed on its page, so parentWidget() is that page, and the
    // page deletes the edit with itself.
    auto* edit = new QLineEdit(form->parentWidget());
    edit->setObjectName(QString::fromLatin1(name));
    form->addRow(Q(label), edit);
    return edit;
}
QCheckBox* AddCheck(QFormLayout* form, const char* label, const char* name) {
    auto* check = new QCheckBox(Q(label), form->parentWidget());
    check->setObjectName(QString::fromLatin1(name));
    // Added without a separate label, so the box spans both columns and carries its own caption.
    form->addRow(check);
    return check;
}
void AddNote(QFormLayout* form, const char* text) {
    auto* label = new QLabel(Q(text), form->parentWidget());
    label->setWordWrap(true);
    form->addRow(label);
}

// Handlers end quietly on a fault, keeping what was done so far.
template <typename F>
void Quietly(F&& work) {
    try {
        work();
    } catch (...) {
    }
}

}  // namespace

std::string TradeSampleUrl(int n) {
    // The key is made from the number: n = 2 reads "Sample2Url" in the section "TradeForm".
    TIniFile ini(MainIniFileName());
    return ini.ReadString("TradeForm", "Sample" + std::to_string(n) + "Url", "");
}

TTradeForm::TTradeForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q("トレード・システム条件設定"));
    ColorDialog1.Title = "色の選択";
    // Asked once, so that the tabs, the developer controls and the start page all follow the same
    // answer.
    const bool developer = IsDeveloperRun();
    PageControl1 = new QTabWidget(this);
    for (int p = 1; p < TradePageCount; ++p) {
        // A skipped page keeps its slot in Pages unset; later code tests the page or its controls
        // before using them.
        if (!TradePageShown(p, developer)) continue;
        auto* page = new QWidget(PageControl1);
        page->setObjectName(QString::fromLatin1(PageNames[p]));
        Pages[p] = page;
        PageControl1->addTab(page, Q(PageCaptions[p]));
    }
    // Giving the page as parent installs the layout on it. A widget takes one layout, so call this
    // once per page.
    auto formOf = [this](int p) { return new QFormLayout(Pages[p]); };

    // ３点ﾁｬｰｼﾞ
    {
        auto* box = new QVBoxLayout(Pages[tpThreeCharge]);
        Datakind = new QLabel(Pages[tpThreeCharge]);
        box->addWidget(Datakind);
        ChargeSides = new QTabWidget(Pages[tpThreeCharge]);
        box->addWidget(ChargeSides);
        // Side 0 is buy and side 1 is sell, here and in the handlers that take a side.
        for (int side = 0; side < 2; ++side) {
            auto* page = new QWidget(ChargeSides);
            ChargeSides->addTab(page, Q(side == 0 ? "買い" : "売り"));
            auto* grid = new QGridLayout(page);
            grid->addWidget(new QLabel(Q("指数"), page), 0, 1);
            grid->addWidget(new QLabel(Q("期間"), page), 0, 2);
            // A buy condition holds at or below its level and a sell condition at or above it,
            // hence the two headings.
            grid->addWidget(new QLabel(Q(side == 0 ? "判定ﾚﾍﾞﾙ(以下)" : "判定ﾚﾍﾞﾙ(以上)"), page), 0, 3);
            auto& row = side == 0 ? Buy : Sell;
            const char* prefix = side == 0 ? "Sisu" : "SisuSell";
            for (int k = 0; k < 3; ++k) {
                TChargeControls& c = row[k];
                const QString n = QString::number(k + 1);
                c.Sisu = IndexCombo(page);
                // The names combine side, row and field: the second sell row gives "SisuSell2",
                // "SisuSell2P" and "SisuSell2L".
                c.Sisu->setObjectName(QString::fromLatin1(prefix) + n);
                c.Period = new QLineEdit(page);
                c.Period->setObjectName(QString::fromLatin1(prefix) + n + QStringLiteral("P"));
                c.Level = new QLineEdit(page);
                c.Level->setObjectName(QString::fromLatin1(prefix) + n + QStringLiteral("L"));
                c.Del = new QPushButton(Q("消"), page);
                c.Del->setObjectName((side == 0 ? QStringLiteral("DelBtn") : QStringLiteral("DelSellBtn")) + n);
                grid->addWidget(new QLabel(n, page), k + 1, 0);
                grid->addWidget(c.Sisu, k + 1, 1);
                grid->addWidget(c.Period, k + 1, 2);
                grid->addWidget(c.Level, k + 1, 3);
                grid->addWidget(c.Del, k + 1, 4);
                // side and k are captured by value because the loop variables are gone when the
                // button is clicked.
                connect(c.Del, &QPushButton::clicked, this, [this, side, k] { DelBtn1Click(side, k); });
            }
            auto* d1 = new QPushButton(Q("デフォルト１"), page);
            auto* d2 = new QPushButton(Q("デフォルト２"), page);
            grid->addWidget(d1, 4, 1);
            grid->addWidget(d2, 4, 2);
            connect(d1, &QPushButton::clicked, this, [this, side] { DefaltSell1BtnClick(side, 1); });
            connect(d2, &QPushButton::clicked, this, [this, side] { DefaltSell1BtnClick(side, 2); });
            (side == 0 ? DefaltBuy1Btn : DefaltSell1Btn) = d1;
            (side == 0 ? DefaltBuy2Btn : DefaltSell2Btn) = d2;
        }
        box->addWidget(new QLabel(Q("[注] 各指数はＡＮＤになっています。"), Pages[tpThreeCharge]));
        auto* files = new QHBoxLayout;
        SaveBtn = new QPushButton(Q("保存"), Pages[tpThreeCharge]);
        LoadBtn = new QPushButton(Q("読込"), Pages[tpThreeCharge]);
        SetSisuJokenBtn = new QPushButton(Q("指数条件の設定"), Pages[tpThreeCharge]);
        files->addWidget(SaveBtn);
        files->addWidget(LoadBtn);
        files->addStretch();
        files->addWidget(SetSisuJokenBtn);
        box->addLayout(files);
        connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
        connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
        connect(SetSisuJokenBtn, &QPushButton::clicked, this, [this] { SetSisuJokenBtnClick(); });
    }
    // 押目買/戻売
    {
        QFormLayout* f = formOf(tpOshimeModori);
        Ido = AddEdit(f, "移動平均線", "Ido");
        Sisu = IndexCombo(Pages[tpOshimeModori]);
        Sisu->setObjectName(QStringLiteral("Sisu"));
        f->addRow(Q("指数"), Sisu);
        SisuP = AddEdit(f, "指数の期間", "SisuP");
        Alarm = AddEdit(f, "判定ﾚﾍﾞﾙ(買い,売り)", "Alarm");
        DefaltBtn = new QPushButton(Q("デフォルトへ戻す"), Pages[tpOshimeModori]);
        f->addRow(DefaltBtn);
        connect(DefaltBtn, &QPushButton::clicked, this, [this] { DefaltBtnClick(); });
    }
    // ｲﾝﾊﾟﾙｽ･ｼｽﾃﾑ
    {
        QFormLayout* f = formOf(tpImpulse);
        isEnvelopePara = AddEdit(f, "エンベロープ(EMA期間,乖離1,乖離2)", "isEnvelopePara");
        isEnvelopeAddPara = AddEdit(f, "追加EMA期間(0=なし)", "isEnvelopeAddPara");
        isMACD = AddEdit(f, "MACDﾋｽﾄｸﾞﾗﾑ", "isMACD");
        isBarChart = AddCheck(f, "バーチャートに表示", "isBarChart");
        Label159 = new QLabel(Q("指数設定画面"), Pages[tpImpulse]);
        Label159->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the mouse release is caught in eventFilter.
        Label159->installEventFilter(this);
        f->addRow(Label159);
    }
    // HLﾊﾞﾝﾄﾞ
    {
        QFormLayout* f = formOf(tpHLBand);
        HLBandW = AddEdit(f, "期間", "HLBandW");
        DispHLBand = AddCheck(f, "HLﾊﾞﾝﾄﾞデータをデータボックスへ表示", "DispHLBand");
        // Only this mark is connected to a click. The other two repeat the candle colours and are
        // for display.
        clA = new TColorMark(ciHLBandCentre, "クリックで変更可", Pages[tpHLBand]);
        clB = new TColorMark(ciAshiUp, "", Pages[tpHLBand]);
        clC = new TColorMark(ciAshiDn, "", Pages[tpHLBand]);
        f->addRow(Q("中心線"), clA);
        f->addRow(Q("(ﾛｰｿｸ足の上昇に同じ)"), clB);
        f->addRow(Q("(ﾛｰｿｸ足の下降に同じ)"), clC);
        connect(clA, &TColorMark::clicked, this, [this] { clAClick(); });
    }
    Kizami = AddEdit(formOf(tpChugensen), "刻み", "Kizami");
    {
        QFormLayout* f = formOf(tpSumSisu);
        SumSisuNum = AddEdit(f, "指数の数", "SumSisuNum");
        SumSisuHeikatu = AddEdit(f, "平滑期間", "SumSisuHeikatu");
        SumSisuAlarmHigh = AddEdit(f, "売りﾚﾍﾞﾙ", "SumSisuAlarmHigh");
        SumSisuAlarmLow = AddEdit(f, "買いﾚﾍﾞﾙ", "SumSisuAlarmLow");
        SumSisuMark = AddCheck(f, "ﾏｰｸを表示", "SumSisuMark");
    }
    {
        QFormLayout* f = formOf(tpTripleMomentum);
        TripleW1 = AddEdit(f, "期間1", "TripleW1");
        TripleW2 = AddEdit(f, "期間2", "TripleW2");
        TripleW3 = AddEdit(f, "期間3", "TripleW3");
        BaseLine = AddEdit(f, "ｸﾛｽﾚﾍﾞﾙ", "BaseLine");
        TripleMark = AddCheck(f, "ｸﾛｽﾏｰｸを表示", "TripleMark");
    }
    {
        QFormLayout* f = formOf(tpRisk);
        RiskPara1 = AddEdit(f, "長期", "RiskPara1");
        RiskPara2 = AddEdit(f, "中期", "RiskPara2");
        RiskPara3 = AddEdit(f, "短期", "RiskPara3");
    }
    CrossidoHeikinPara = AddEdit(formOf(tpCrossIdo), "期間(短,長,3本目)", "CrossidoHeikinPara");
    {
        QFormLayout* f = formOf(tpScreenExamples);
        AddNote(f, "トレード・サインは「トレード・サイン」メニューから表示します。画面の設定例は下記をご覧下さい。");
        const char* names[3] = {"Label105", "Label106", "Label108"};
        for (int n = 0; n < 3; ++n) {
            // SampleLinks is indexed from 0, while the captions and the ini keys count from 1.
            SampleLinks[n] = new QLabel(Q("こちら"), Pages[tpScreenExamples]);
            SampleLinks[n]->setObjectName(QString::fromLatin1(names[n]));
            SampleLinks[n]->setCursor(Qt::PointingHandCursor);
            SampleLinks[n]->installEventFilter(this);
            f->addRow(Q("設定例") + QString::number(n + 1), SampleLinks[n]);
        }
        TradeBox = new QGroupBox(Q("オプションで用意されているトレード手法の一覧"), Pages[tpScreenExamples]);
        TradeBox->hide();
        f->addRow(TradeBox);
    }
    {
        QFormLayout* f = formOf(tpUnify);
        for (int k = 0; k < 8; ++k) {
            // One string serves as both caption and object name, "Unify1" to "Unify8". Qt copies
            // it, so it may die at the end of the pass.
            const std::string name = "Unify" + std::to_string(k + 1);
            Unify[k] = AddCheck(f, name.c_str(), name.c_str());
        }
        Button1 = new QPushButton(Q("デフォルト１"), Pages[tpUnify]);
        Button3 = new QPushButton(Q("デフォルト２"), Pages[tpUnify]);
        f->addRow(Button1, Button3);
        connect(Button1, &QPushButton::clicked, this, [this] { UnifyDefaultClick(1); });
        connect(Button3, &QPushButton::clicked, this, [this] { UnifyDefaultClick(2); });
    }
    AddNote(formOf(tpFibonacci),
            "フィボナッチ・リトレースメントは、チャート上で高値と安値をドラッグして引きます。"
            "ライン・ツールの「フィボナッチ」を選んでから、起点から終点までマウスでなぞって下さい。");
    // The developer pages.
    if (developer) {
        // The controls created from here on exist only in a developer run; elsewhere their
        // pointers stay null.
        QFormLayout* f = formOf(tpPattern);
        PatternPara1 = AddEdit(f, "期間1", "PatternPara1");
        PatternPara2 = AddEdit(f, "期間2", "PatternPara2");
        f = formOf(tpKingKeltner);
        KingPara1 = AddEdit(f, "期間1", "KingPara1");
        KingPara2 = AddEdit(f, "期間2", "KingPara2");
        isKingKeltnerBarChart = AddCheck(f, "バーチャートに表示", "isKingKeltnerBarChart");
        f = formOf(tpThermostat);
        ThemoStatMode = AddEdit(f, "ｽｲﾝｸﾞ/ﾄﾚﾝﾄﾞ(期間,閾値)", "ThemoStatMode");
        ThemoStatBollinger = AddEdit(f, "ﾎﾞﾘﾝｼﾞｬｰ(期間,幅)", "ThemoStatBollinger");
        ThemoStatDispMode = AddCheck(f, "モードを表示", "ThemoStatDispMode");
        f = formOf(tpVolatility);
        VolaPara1 = AddEdit(f, "期間", "VolaPara1");
        VolaPara2 = AddEdit(f, "倍率", "VolaPara2");
        f = formOf(tpTrendSma);
        TrendSMApara1 = AddEdit(f, "期間1", "TrendSMApara1");
        TrendSMApara2 = AddEdit(f, "期間2", "TrendSMApara2");
        f = formOf(tpVerification);
        SelectTrade1 = new QComboBox(Pages[tpVerification]);
        SelectTrade1->addItems({Q("株価移動平均線のクロス"), Q("HLバンド"), Q("キング・ケルトナー")});
        SelectTrade2 = new QComboBox(Pages[tpVerification]);
        SelectTrade3 = new QComboBox(Pages[tpVerification]);
        CalcYear = AddEdit(f, "年数", "CalcYear");
        f->addRow(Q("手法"), SelectTrade1);
        f->addRow(SelectTrade2, SelectTrade3);
        DoKensho = new QPushButton(Q("実行"), Pages[tpVerification]);
        f->addRow(DoKensho);
        auto* results = new QTabWidget(Pages[tpVerification]);
        // Row 0 holds the headings, rows 1 to 11 the years and row 12 the total, as DoKenshoClick
        // fills them.
        ResultGrid = new QTableWidget(13, 9, results);
        ResultGrid->horizontalHeader()->hide();
        ResultGrid->verticalHeader()->hide();
        results->addTab(ResultGrid, Q("売買の内訳"));
        results->addTab(new QWidget(results), Q("分析"));
        results->addTab(new QWidget(results), Q("純資産曲線"));
        f->addRow(results);
        connect(DoKensho, &QPushButton::clicked, this, [this] { DoKenshoClick(); });
    }

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    // accept() ends in done(), which stores the values, so the button needs no handler of its own.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    auto* main = new QVBoxLayout(this);
    main->addWidget(PageControl1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    main->addLayout(buttons);

    // Opening: the page to show and every value.
    Quietly([&] {
        const int start = TradeStartPage(developer);
        // If the start page has no tab in this run, the tab widget stays on its first one.
        if (Pages[start] != nullptr) PageControl1->setCurrentWidget(Pages[start]);
        // Must precede ShowValues, which copies Values into the controls. The charge rows are not
        // shown here but in FormActivate.
        FillTradeValues(Values);
        ShowValues();
        // CalcYear stands for the whole verification page: when it is null, the three combos are
        // null as well.
        if (CalcYear != nullptr) {
            SelectTrade1->setCurrentIndex(0);
            SelectTrade2->setCurrentIndex(-1);
            SelectTrade3->setCurrentIndex(-1);
            CalcYear->setText(QStringLiteral("10"));
        }
    });
}

// Pairs each plain edit with its field in Values, so that ShowValues and ReadValues work from one
// table and a new field needs one entry here. Sisu, SisuP, Alarm and the charge rows are handled
// separately. The pointers lead into this form, so use the list at once and do not keep it beyond
// the form's life.
std::vector<TTradeForm::TEditBinding> TTradeForm::EditBindings() {
    TTradeFormValues& v = Values;
    // The developer pages are null outside developer mode; their values stay as filled.
    return {{isEnvelopePara, &v.isEnvelopePara}, {isEnvelopeAddPara, &v.isEnvelopeAddPara},
            {isMACD, &v.isMACD}, {HLBandW, &v.HLBandW}, {Kizami, &v.Kizami},
            {SumSisuNum, &v.SumSisuNum}, {SumSisuHeikatu, &v.SumSisuHeikatu},
            {SumSisuAlarmHigh, &v.SumSisuAlarmHigh}, {SumSisuAlarmLow, &v.SumSisuAlarmLow},
            {TripleW1, &v.TripleW1}, {TripleW2, &v.TripleW2}, {TripleW3, &v.TripleW3},
            {BaseLine, &v.BaseLine}, {RiskPara1, &v.RiskPara1}, {RiskPara2, &v.RiskPara2},
            {RiskPara3, &v.RiskPara3}, {CrossidoHeikinPara, &v.CrossidoHeikinPara},
            {PatternPara1, &v.PatternPara1}, {PatternPara2, &v.PatternPara2}, {KingPara1, &v.KingPara1},
            {KingPara2, &v.KingPara2}, {ThemoStatMode, &v.ThemoStatMode},
            {ThemoStatBollinger, &v.ThemoStatBollinger}, {VolaPara1, &v.VolaPara1},
            {VolaPara2, &v.VolaPara2}, {TrendSMApara1, &v.TrendSMApara1}, {TrendSMApara2, &v.TrendSMApara2},
            {Ido, &v.Ido}};
}

std::vector<TTradeForm::TCheckBinding> TTradeForm::CheckBindings() {
    TTradeFormValues& v = Values;
    std::vector<TCheckBinding> checks = {{isBarChart, &v.isBarChart}, {DispHLBand, &v.DispHLBand},
                                         {SumSisuMark, &v.SumSisuMark}, {TripleMark, &v.TripleMark},
                                         {isKingKeltnerBarChart, &v.isKingKeltnerBarChart}};
    // The eight unify boxes are appended by index, so box k always pairs with Values.Unify[k].
    for (size_t k = 0; k < Unify.size(); ++k) checks.push_back({Unify[k], &v.Unify[k]});
    return checks;
}

// Copies Values into the controls and overwrites what was typed there. The three colour marks are
// read from the settings, not from Values.
void TTradeForm::ShowValues() {
    for (const TEditBinding& b : EditBindings())
        if (b.first != nullptr) SetText(b.first, *b.second);
    for (const TCheckBinding& b : CheckBindings())
        if (b.first != nullptr) b.first->setChecked(*b.second);
    clA->SetColor(GetSettingColor(ciHLBandCentre));
    clB->SetColor(GetSettingColor(ciAshiUp));
    clC->SetColor(GetSettingColor(ciAshiDn));
    // The pullback controls are written only when the fill supplied these values; otherwise they
    // keep their present contents.
    if (Values.SisuFilled) {
        ShowChoice(Sisu, Values.Sisu);
        SetText(SisuP, Values.SisuP);
        SetText(Alarm, Values.Alarm);
    }
}

// The reverse of ShowValues. A field whose control is null keeps the value it was filled with, so
// storing afterwards does not blank the settings of hidden pages.
void TTradeForm::ReadValues() {
    for (const TEditBinding& b : EditBindings())
        if (b.first != nullptr) *b.second = Text(b.first);
    for (const TCheckBinding& b : CheckBindings())
        if (b.first != nullptr) *b.second = b.first->isChecked();
    // currentIndex() is -1 when nothing is chosen, and that value is kept as the stored form of no
    // choice.
    Values.Sisu = Sisu->currentIndex();
    Values.SisuP = Text(SisuP);
    Values.Alarm = Text(Alarm);
    ReadCharge();
}

// Rewrites all six rows, three per side, from Values. Call ReadCharge before changing a slot, or
// text typed into the other rows is lost here.
void TTradeForm::ShowCharge() {
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) {
            const TChargeSlot& slot = (side == 0 ? Values.Buy : Values.Sell)[k];
            const TChargeControls& c = (side == 0 ? Buy : Sell)[k];
            ShowChoice(c.Sisu, slot.Item);
            SetText(c.Period, slot.Period);
            SetText(c.Level, slot.Level);
        }
}

// Takes the six rows as they stand, without checking them: periods and levels remain text.
void TTradeForm::ReadCharge() {
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) {
            TChargeSlot& slot = (side == 0 ? Values.Buy : Values.Sell)[k];
            const TChargeControls& c = (side == 0 ? Buy : Sell)[k];
            slot.Item = c.Sisu->currentIndex();
            slot.Period = Text(c.Period);
            slot.Level = Text(c.Level);
        }
}

// Runs at each showing. The rows are read first so that whatever FillChargeSlots leaves alone
// returns to the screen unchanged, and the label names the charge set in use.
void TTradeForm::FormActivate() {
    Datakind->setText(Q(ChargeSetName().c_str()));
    ReadCharge();
    FillChargeSlots(Values);
    ShowCharge();
}

void TTradeForm::FormClose() {
    if (closed_) return;
    // Set before the work, so a second call does nothing and the values are stored at most once
    // per form. Each opening builds a new form, which starts unset.
    closed_ = true;
    ReadValues();
    StoreTradeValues(Values);
}

// QDialog sends accept, reject and the window's close button through done(), so each of these ways
// out stores the values; the dialog has no way to discard edits. Storing comes before the base
// call, while the dialog is still open.
void TTradeForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

// Serves both sides despite its name: side picks buy or sell, and set picks default 1 or 2. The
// other side keeps its typed text through the read and the redisplay.
void TTradeForm::DefaltSell1BtnClick(int side, int set) {
    ReadCharge();
    DefaultChargeSlots(Values, side, set);
    ShowCharge();
}

// slot counts from 0, so the button in the row numbered 1 passes 0.
void TTradeForm::DelBtn1Click(int side, int slot) {
    ReadCharge();
    ClearChargeSlot((side == 0 ? Values.Buy : Values.Sell)[slot]);
    ShowCharge();
}

void TTradeForm::SaveBtnClick() {
    TFileRequest request;
    request.Save = true;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q(ChgFilter);
    const std::string chosen = ChooseFile(request);
    if (chosen.empty()) return;
    const std::filesystem::path picked = SysPath(chosen);
    // Keeps the chosen folder but passes the last path part through ChgFileName: from
    // "C:/data/a.CHG" that part is "a.CHG".
    const std::filesystem::path target =
        picked.parent_path() / SysPath(ChgFileName(FromQt(ToQt(chosen).section(QLatin1Char('/'), -1))));
    // Tests target and not the chosen path, because target is the file that will be written.
    if (std::filesystem::exists(target) && !AskOkCancel("同名のファイルがあります。\r\n上書きしてもいいですか？"))
        return;
    // Reads the controls first, so the file gets what is on screen, including edits not yet stored
    // in the settings.
    ReadCharge();
    WriteChgFile(target, Values);
}

void TTradeForm::LoadBtnClick() {
    TFileRequest request;
    request.Folder = ToQt(Settings.DataDir.Str());
    request.Filter = Q(ChgFilter);
    const std::string chosen = ChooseFile(request);
    if (chosen.empty()) return;
    const std::filesystem::path target =
        SysPath(chosen).parent_path() / SysPath(ChgFileName(FromQt(ToQt(chosen).section(QLatin1Char('/'), -1))));
    // The file may be missing under its adjusted name even when one was chosen; then the rows stay
    // as they are.
    if (!std::filesystem::exists(target)) return;
    // Anything the file does not set keeps what was typed, since ShowCharge below redraws every
    // row from Values.
    ReadCharge();
    ReadChgFile(target, Values);
    ShowCharge();
}

// Writes only three controls of this page, so edits typed on other pages are untouched.
void TTradeForm::DefaltBtnClick() {
    DefaultPullback(Values);
    SetText(Ido, Values.Ido);
    ShowChoice(Sisu, Values.Sisu);
    SetText(SisuP, Values.SisuP);
}

// The check boxes must be updated along with Values, because closing reads them back over it.
void TTradeForm::UnifyDefaultClick(int set) {
    DefaultUnify(Values, set);
    for (size_t k = 0; k < Unify.size(); ++k) Unify[k]->setChecked(Values.Unify[k]);
}

void TTradeForm::clAClick() {
    Quietly([&] {
        ColorDialog1.Color = GetSettingColor(ciHLBandCentre);
        // Cancelling the colour dialog changes nothing. A chosen colour goes into the settings at
        // once and does not wait for this form to close.
        if (!ColorDialog1.Execute(this)) return;
        SetSettingColor(ciHLBandCentre, ColorDialog1.Color);
        clA->SetColor(ColorDialog1.Color);
    });
}

void TTradeForm::SetSisuJokenBtnClick() {
    // Cleared before and again after the modal run, so no value that the inner form leaves behind
    // carries over.
    MainState.SuppressPaint = 0;
    TSisuForm form(this);
    RunModal(form);
    MainState.SuppressPaint = 0;
}

// n counts from 1, as in the ini keys.
void TTradeForm::SampleLinkClick(int n) { OpenWebAddress(TradeSampleUrl(n)); }

void TTradeForm::DoKenshoClick() {
    // The grid exists only on the developer page.
    if (ResultGrid == nullptr) return;
    Quietly([&] {
        if (Settings.DataKind != 3) {
            ShowMessage("株式モードのみです。");
            return;
        }
        int32_t years = TextToInt(Text(CalcYear));
        // Entries of zero, below zero or above 10 count as 10; the text in the edit box is not
        // corrected. Ten years also match the 11 year rows, which include both ends.
        if (years <= 0 || years > 10) years = 10;
        std::string last;
        // The count is checked before it is used as an index. Bars count from 1, so
        // Rec[KabukaCount] is the last one.
        if (KabukaData != nullptr && KabukaCount >= 1 && KabukaCount <= MaxBarCount)
            last = KabukaData->Rec[KabukaCount].Date.Str();
        // The date starts with a two-digit year: "24" gives 2024, and ten years back the start is
        // 2014, so rows 1 to 11 read 2014 to 2024. Without a usable date the base is 2000.
        const int32_t lastYear = 2000 + (last.size() >= 2 ? TextToInt(last.substr(0, 2)) : 0);
        const int32_t start = lastYear - years;
        // Removes the items of an earlier run but keeps the size of the grid.
        ResultGrid->clearContents();
        auto put = [this](int row, int col, const std::string& text) {
            ResultGrid->setItem(row, col, new QTableWidgetItem(ToQt(text)));
        };
        for (int r = 1; r <= 11; ++r) put(r, 0, " " + std::to_string(start + r - 1));
        const char* heads[5] = {" 勝数", " 負数", " 利  益", " 損  失", " 総損益"};
        for (int c = 1; c <= 5; ++c) put(0, c, heads[c - 1]);
        put(12, 0, "  計");
        double total = 0;
        for (int r = 1; r <= 11; ++r)
            if (const QTableWidgetItem* item = ResultGrid->item(r, 5)) total += TextToFloat(FromQt(item->text()));
        put(12, 5, FormatCommaNumber(10, total));
        NowMeigaraNo = 0;
        Settings.RangeStartDno = 0;
    });
}

void TTradeForm::showEvent(QShowEvent* event) {
    // The charge rows are filled before the base class handles the event, so they are ready when
    // the form appears.
    FormActivate();
    QDialog::showEvent(event);
}

// Handles clicks on the labels that act as links. Returning true stops the event there; everything
// else goes on to QDialog.
bool TTradeForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label159) {
            SetSisuJokenBtnClick();
            return true;
        }
        for (int n = 0; n < 3; ++n)
            if (watched == SampleLinks[n]) {
                // Turns the array index into the sample number: the first link, index 0, opens
                // sample 1.
                SampleLinkClick(n + 1);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

TUserSGNForm::TUserSGNForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q("押目買い・戻り売り条件の設定"));
    auto* f = new QFormLayout;
    Ido = new QLineEdit(this);
    Sisu = new QComboBox(this);
    SisuP = new QLineEdit(this);
    f->addRow(Q("株価が移動平均線"), Ido);
    f->addRow(Q("指数"), Sisu);
    f->addRow(Q("指数の期間"), SisuP);
    auto* logic = new QHBoxLayout;
    for (const char* text : {"AND", "OR"}) logic->addWidget(new QCheckBox(Q(text), this));
    f->addRow(Q("出来高・指数の条件"), logic);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    DefaltBtn = new QPushButton(Q("デフォルトへ戻す"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DefaltBtn);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(f);
    main->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// Storing happens here and not in done(), so closing this dialog in another way drops the edits,
// unlike TTradeForm.
void TUserSGNForm::BitBtn1Click() {
    StoreUserSgn(Text(Ido), Sisu->currentIndex(), Text(SisuP));
    accept();
}

// The openers keep owner by value and use it as parent at each opening, so it must outlive the
// registration.
void RegisterTradeForms(QWidget* owner) {
    RegisterModalForm("TTradeForm", [owner] {
        // Remembers the form that was open before, if there was one, so that a nested opening can
        // put the pointer back.
        TTradeForm* kept = TradeForm;
        auto form = std::make_unique<TTradeForm>(owner);
        // Set before RunModal, so code that runs during the modal loop finds the open form.
        TradeForm = form.get();
        RunModal(*form);
        // The form is destroyed before the main window is repainted. Its values were stored when
        // it closed, so the repaint can use the new settings.
        form.reset();
        TradeForm = kept;
        MainWindowServices().RepaintMainWindow();
    });
    RegisterModalForm("TUserSGNForm", [owner] {
        // Same sequence as above: remember, run, destroy, restore, repaint.
        TUserSGNForm* kept = UserSGNForm;
        auto form = std::make_unique<TUserSGNForm>(owner);
        UserSGNForm = form.get();
        RunModal(*form);
        form.reset();
        UserSGNForm = kept;
        MainWindowServices().RepaintMainWindow();
    });
}
