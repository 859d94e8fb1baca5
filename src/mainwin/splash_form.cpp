/*
 * Builds a centred column of title, version and system labels, used as the start splash or as the
 * version dialog. The withOkButton flag alone decides between the two: it sets the frame and
 * whether the button shows.
 */
#include "mainwin/splash_form.h"

#include "data/system_queries.h"
#include "platform/text_codec.h"

#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

#include <string>

QString ProgramTitle() { return QStringLiteral("Quelba for Linux"); }

TSplashForm::TSplashForm(QWidget* parent, bool withOkButton) : QDialog(parent) {
    // setWindowFlags replaces the whole set, so Qt::Dialog is named again to keep this a window of
    // its own.
    if (!withOkButton) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(ProgramTitle());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Quelba"), this);
    QFont big = title->font();
    // Relative to the default font: 9 points become 18.
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    std::string version;
    GetVersionText(1, version);
    VerLabel = new QLabel(ToQt("Version " + version), this);
    VerLabel->setObjectName(QStringLiteral("VerLabel"));
    layout->addWidget(VerLabel, 0, Qt::AlignHCenter);
    Label2 = new QLabel(QSysInfo::prettyProductName(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2, 0, Qt::AlignHCenter);
    MakeOSVersion = new QLabel(ToQt(std::string("Made by Win10")), this);
    MakeOSVersion->setObjectName(QStringLiteral("MakeOSVersion"));
    layout->addWidget(MakeOSVersion, 0, Qt::AlignHCenter);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // The button exists in both variants, so OKBtn is not null after construction; hidden, it
    // takes no room in the layout.
    OKBtn->setVisible(withOkButton);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    setContentsMargins(20, 20, 20, 20);
}
