// The buttons and boxes of the acquisition window's portal tab and its three tool tabs,
// which the developer switch shows. The boxes are read into KabukaDataView when a button
// is pressed; the tools themselves live in download/.
#include "controls/kabuka_data_form.h"

#include "download/kabuka_data_state.h"
#include "download/list_check_tools.h"
#include "download/maker_list_tools.h"
#include "platform/text_codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace {

QString Q(const char* cp932) { return ToQt(std::string(cp932)); }

// Appends a widget as a new row of the page's grid.
template <typename T>
T* AddRow(QWidget* page, T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    // A page without a layout gets a new grid, which installs itself on the page; later calls find
    // that grid and extend it.
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    if (grid == nullptr) grid = new QGridLayout(page);
    // rowCount is the index after the last row: a grid with rows 0 to 3 reports 4, and the widget
    // goes there across two columns.
    grid->addWidget(widget, grid->rowCount(), 0, 1, 2);
    return widget;
}

}  // namespace

// Creates the widgets first and connects most of them afterwards by object name. PageControl1 must
// already hold its pages, and their order matters: positions 5, 9, 10 and 11 are fixed here, and
// widget() returns null for a position that does not exist.
void TKabukaDataForm::BuildToolTabs() {
    QWidget* yahoo = PageControl1->widget(5);
    QWidget* tools1 = PageControl1->widget(9);
    QWidget* tools2 = PageControl1->widget(10);
    QWidget* tools3 = PageControl1->widget(11);
    auto button = [](QWidget* page, const char* name, const char* caption) {
        return AddRow(page, new QPushButton(Q(caption), page), name);
    };
    auto edit = [](QWidget* page, const char* name) { return AddRow(page, new QLineEdit(page), name); };

    button(yahoo, "GetFromYahooAtEachPage", "(1) Yahooの銘柄毎のページからデータ取得");
    button(tools1, "ETFJohouCheckBtn", "（１）ETF銘柄情報(ETF.lst)の更新と保存");
    button(tools1, "Button4", "（２）ＲＥＩＴ銘柄情報(REIT.lst)の更新と保存");
    button(tools1, "Button5", "参照");
    auto* reitUrl = AddRow(tools1, new QLabel(tools1), "ReitURL");
    const QString url = ToQt(KabukaDataTools::ReitURLText());
    // Both %1 marks receive the same address, once as target and once as visible text. Escaping
    // keeps characters such as & from being read as markup.
    reitUrl->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    reitUrl->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The label does not open links by itself unless told to, so a click arrives here; the link
    // text is ignored and ReitURLClick does the work.
    connect(reitUrl, &QLabel::linkActivated, this, [](const QString&) { KabukaDataTools::ReitURLClick(); });
    button(tools1, "nikkei225meigara", "（３）日経２２５、３００銘柄情報(日経225.lst)の更新");
    button(tools1, "SinyoTaishaku", "（４）信用、貸借銘柄の更新(信用銘柄.lst)");

    // The names of these edit boxes are also the keys in ReadToolBoxes. A name changed in only one
    // place raises no error: the lookup finds nothing and the field keeps its old value.
    edit(tools2, "IPOYYMMDD");
    button(tools2, "Button6", "（５－１）　IPO(NikkeiのページからIPO銘柄を取得)");
    button(tools2, "Button7", "（５－２）　ETF_IPO(日本取引所から銘柄を取得)");
    edit(tools2, "bunkatuYYMMDD");
    button(tools2, "CheckKabusikiBunkatu", "（６）株式分割情報のチェック");
    edit(tools2, "HeigoYYMMDD");
    button(tools2, "CheckKabusikiHeigo", "（７）合併、併合交換、移転のチェック");
    edit(tools2, "BumonGetDate");
    button(tools2, "BumonbetuData", "（８）東証投資部門別売買状況の取得");
    edit(tools2, "JpxIndexGetDate");
    button(tools2, "Label84", "参照");
    button(tools2, "JpxIndex", "（９）JPX日経インデックス400構成銘柄");

    // The four checks share one handler that tells them by the sender's name.
    static const std::pair<const char*, const char*> kChecks[] = {
        {"CheckMeigaraName", "（１）銘柄情報の修正(銘柄名、業種)"},
        {"CheckNikkei225list", "（２）日経225.txtで、日経225銘柄リストを修正"},
        {"CheckJojoHaisi", "（３）銘柄リストの上場廃止のチェック"},
        {"CheckGyoshubetuData", "（４）業種別csvの作成、追加"},
    };
    for (const auto& [name, caption] : kChecks) {
        // The name is copied into a string of its own because a structured binding cannot be
        // captured by a lambda before C++20. The handler receives it to tell the four checks
        // apart.
        const std::string sender = name;
        connect(button(tools3, name, caption), &QPushButton::clicked, this, [this, sender] {
            // The tools take their input from KabukaDataView, so the boxes must be read before the
            // tool starts.
            ReadToolBoxes();
            KabukaDataTools::CheckJojoHaisiClick(sender);
        });
    }

    struct TToolButton {
        const char* Name;
        void (*Run)();
    };
    // Holds the buttons whose tool needs no argument and returns nothing. Button5 and Label84 are
    // wired separately because their result goes back into a box, and the four checks because they
    // pass their name.
    static const TToolButton kButtons[] = {
        {"GetFromYahooAtEachPage", KabukaDataTools::GetFromYahooAtEachPageClick},
        {"ETFJohouCheckBtn", KabukaDataTools::ETFJohouCheckBtnClick},
        {"Button4", KabukaDataTools::Button4Click},
        {"nikkei225meigara", KabukaDataTools::nikkei225meigaraClick},
        {"SinyoTaishaku", KabukaDataTools::SinyoTaishakuClick},
        {"Button6", KabukaDataTools::Button6Click},
        {"Button7", KabukaDataTools::Button7Click},
        {"CheckKabusikiBunkatu", KabukaDataTools::CheckKabusikiBunkatuClick},
        {"CheckKabusikiHeigo", KabukaDataTools::CheckKabusikiHeigoClick},
        {"BumonbetuData", KabukaDataTools::BumonbetuDataClick},
        {"JpxIndex", KabukaDataTools::JpxIndexClick},
    };
    // A row whose button is not found in the window is skipped. The row is captured by value, so
    // each handler keeps its own function pointer.
    for (const TToolButton& row : kButtons)
        if (auto* b = Control<QPushButton>(row.Name))
            connect(b, &QPushButton::clicked, this, [this, row] {
                ReadToolBoxes();
                row.Run();
            });

    // The file choices show the chosen file in their box.
    auto choose = [this](const char* buttonName, const char* box, bool (*run)(), const std::string* chosen) {
        // The pointer to the chosen text is followed at click time, after run has returned true,
        // so the box shows the new value; on false it stays unchanged. The string pointed to must
        // outlive the window's connections.
        connect(Control<QPushButton>(buttonName), &QPushButton::clicked, this, [this, box, run, chosen] {
            // Reading after run instead would overwrite the new choice in the view with the old
            // text of the box.
            ReadToolBoxes();
            if (run())
                if (auto* e = Control<QLineEdit>(box)) e->setText(ToQt(*chosen));
        });
    };
    choose("Button5", "ReitMeigaraFile", KabukaDataTools::Button5Click, &KabukaDataView.ReitMeigaraFile);
    choose("Label84", "JpxIndexGetDate", KabukaDataTools::Label84Click, &KabukaDataView.JpxIndexGetDate);
}

// Copies the boxes into KabukaDataView. A control that is not found leaves its field as it was, so
// the function also works when only some of the boxes exist.
void TKabukaDataForm::ReadToolBoxes() {
    TKabukaDataView& v = KabukaDataView;
    const std::pair<const char*, std::string*> boxes[] = {
        {"SaveFolderYahoo", &v.SaveFolderYahoo}, {"ReitMeigaraFile", &v.ReitMeigaraFile},
        {"IPOYYMMDD", &v.IPOYYMMDD},             {"bunkatuYYMMDD", &v.bunkatuYYMMDD},
        {"HeigoYYMMDD", &v.HeigoYYMMDD},         {"BumonGetDate", &v.BumonGetDate},
        {"JpxIndexGetDate", &v.JpxIndexGetDate}, {"InFolder", &v.InFolder},
        {"SelectYear", &v.SelectYear},
    };
    // Spaces at both ends are dropped: " 240105 " is stored as "240105". Spaces inside the text
    // stay.
    for (const auto& [name, text] : boxes)
        if (const auto* e = Control<QLineEdit>(name)) *text = FromQt(e->text().trimmed());
    if (const auto* box = Control<QCheckBox>("SaveNikkei225List")) v.SaveNikkei225List = box->isChecked();
    if (const auto* box = Control<QCheckBox>("SaveSinyoList")) v.SaveSinyoList = box->isChecked();
    // The position in the list is stored, not the text, and it is -1 when nothing is selected.
    if (const auto* sectors = Control<QComboBox>("SelectGyoshu")) v.SelectGyoshuItem = sectors->currentIndex();
}
