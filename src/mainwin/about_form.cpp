/*
 * Builds the About dialog in code and keeps its version and system lines current. The constructor
 * stacks the labels and the OK button in one centred column, then fills in the version. A show
 * event runs FormActivate, which reads the version again and may replace the system name.
 * ShowAsSplash works on the finished dialog, so it is called after construction.
 */
#include "mainwin/about_form.h"

#include "data/system_queries.h"
#include "platform/text_codec.h"

#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include <string>

QString ProgramTitle() { return QStringLiteral("Quelba for Linux"); }

namespace {

// The parent owns the label, so the returned pointer must not be deleted by the caller.
QLabel* AddLabel(QVBoxLayout* layout, QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    layout->addWidget(label, 0, Qt::AlignHCenter);
    return label;
}

}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(ProgramTitle());
    auto* layout = new QVBoxLayout(this);
    Label1 = AddLabel(layout, this, QStringLiteral("Quelba"), "Label1");
    QFont big = Label1->font();
    // Twice the default size, so a 9 point font gives an 18 point heading.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    Label1->setFont(big);
    VerLabel = AddLabel(layout, this, QStringLiteral("Version *.*"), "VerLabel");
    // The system the program runs on, as the system names itself.
    Label2 = AddLabel(layout, this, QSysInfo::prettyProductName(), "Label2");
    Label4 = AddLabel(layout, this, ToQt(std::string("株価テクニカル分析ソフト")), "Label4");
    Label5 = AddLabel(layout, this, ToQt(std::string("ネルバトナス")), "Label5");
    QFont maker = Label5->font();
    maker.setBold(true);
    maker.setItalic(true);
    Label5->setFont(maker);
    // Stays empty in the About window; ShowAsSplash gives it its text.
    MakeOSVersion = AddLabel(layout, this, QString(), "MakeOSVersion");
    MakeOSVersion->setStyleSheet(QStringLiteral("color: maroon"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    setContentsMargins(20, 20, 20, 20);
    ShowVersion();
}

void TAboutForm::ShowAsSplash() {
    OKBtn->hide();
    MakeOSVersion->setText(QStringLiteral("Made by Win10"));
}

void TAboutForm::ShowVersion() {
    std::string version;
    GetVersionText(1, version);
    VerLabel->setText(ToQt("Version " + version));
}

void TAboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TAboutForm::FormActivate() {
    // An exception must not leave a Qt event handler, so a failure here keeps the text already
    // shown and the window still opens.
    try {
        ShowVersion();
        std::string text;
        if (CheckWow64(text)) {
            // Replaces the system name set by the constructor; nothing puts that name back later.
            Label2->setText(ToQt(std::string(" 互換モード")));
            Label2->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold"));
        }
    } catch (...) {
    }
}
