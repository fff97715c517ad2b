#include "launcher/forms/about.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QShowEvent>

#include "launcher/forms/main_look.h"
#include "launcher/forms/skin_art.h"
#include "platform/prompter.h"
#include "platform/shell_start.h"
#include "platform/ui/screen_place.h"

namespace launcher {

namespace {

constexpr int kClientWidth = 227;
constexpr int kClientHeight = 155;
const QRect kLinkArea(12, 98, 201, 16);
const QRect kExitArea(179, 133, 40, 17);

QPixmap AboutBackground() {
    QPixmap pixmap = art::Banner(QSize(kClientWidth, 60), QStringLiteral("KESTRAVA"));
    QPixmap whole(kClientWidth, kClientHeight);
    whole.fill(Qt::black);
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(0, 0, art::PanelBackground(whole.size()));
    painter.drawPixmap(0, 8, pixmap);

    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(look::kSilver);
    painter.drawText(QRect(0, 70, kClientWidth, 14), Qt::AlignCenter,
                     QStringLiteral("Halcyra launcher  -  Beta 5.2"));

    // The link area gets a visible underlined caption so the click area reads as a link.
    font.setUnderline(true);
    painter.setFont(font);
    painter.setPen(look::kAqua);
    painter.drawText(kLinkArea, Qt::AlignCenter, QStringLiteral("Visit the Kestrava web site"));
    return whole;
}

}  // namespace

TfrmAbout::TfrmAbout(QString websiteAddress, QString makersName, platform::Prompter& prompter,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_websiteAddress(std::move(websiteAddress)),
      m_makersName(std::move(makersName)),
      m_prompter(prompter) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral(" Version 5.2 - 20020718"));
    setFixedSize(kClientWidth, kClientHeight);

    auto* background = new QLabel(this);
    background->setObjectName(QStringLiteral("Image1"));
    background->setGeometry(0, 0, kClientWidth, kClientHeight);
    background->setPixmap(AboutBackground());

    auto* link = new PictureBox(this);
    link->setObjectName(QStringLiteral("Image3"));
    link->setGeometry(kLinkArea);
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &PictureBox::Clicked, this, &TfrmAbout::Image3Click);

    auto* exit = new PictureBox(this, art::ButtonPicture(kExitArea.size(), QStringLiteral("Exit")),
                                art::ButtonPicture(kExitArea.size(), QStringLiteral("Exit"), true));
    exit->setObjectName(QStringLiteral("Image2"));
    exit->setGeometry(kExitArea);
    exit->setCursor(Qt::PointingHandCursor);
    connect(exit, &PictureBox::Clicked, this, &TfrmAbout::Image2Click);
}

void TfrmAbout::Image3Click() {
    const platform::Result result = platform::ShellStart(m_websiteAddress);
    if (result.Code() == platform::kShellFileNotFound) {
        m_prompter.Message(QStringLiteral("Website not found!"), m_makersName,
                           platform::PromptIcon::Error, platform::PromptOwner::None);
    } else if (!result) {
        // Nothing could open the address (no opener installed, say): say so rather than
        // leaving the click without any answer.
        m_prompter.Message(QStringLiteral("Error"), result.Message(), platform::PromptIcon::Error);
    }
}

void TfrmAbout::Image2Click() {
    close();
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        platform::CentreOnScreen(*this);
    }
}

}  // namespace launcher
