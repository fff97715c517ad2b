#include "launcher/forms/skins.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>

#include "launcher/config/configuration.h"
#include "launcher/forms/main_look.h"
#include "launcher/forms/skin_art.h"
#include "launcher/front/skin_choice.h"
#include "launcher/front/skin_table.h"
#include "platform/prompter.h"
#include "platform/ui/screen_place.h"

namespace launcher {

namespace {

constexpr int kClientWidth = 285;
constexpr int kClientHeight = 229;
constexpr int kBannerHeight = 53;
constexpr int kListWidth = 155;
constexpr int kMiddleHeight = 135;
constexpr int kPictureWidth = 130;
constexpr int kBottomHeight = 41;
constexpr int kItemHeight = 13;
const QSize kButtonSize(77, 20);

}  // namespace

TfrmSkins::TfrmSkins(SkinChoice& choice, platform::Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_choice(choice),
      m_prompter(prompter) {
    setObjectName(QStringLiteral("frmSkins"));
    setWindowTitle(QStringLiteral("Select a Skin"));
    setFixedSize(kClientWidth, kClientHeight);

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image20"));
    banner->setGeometry(0, 0, kClientWidth, kBannerHeight);
    banner->setPixmap(art::Banner(banner->size(), QStringLiteral("SELECT A SKIN")));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setGeometry(0, kBannerHeight, kListWidth, kMiddleHeight);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    StyleDarkList(m_list);
    for (const SkinRow& row : SkinTable()) {
        auto* item = new QListWidgetItem(row.listText, m_list);
        item->setSizeHint(QSize(kListWidth, kItemHeight));
    }
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TfrmSkins::ListBox1Click);

    auto* picturePanel = new QWidget(this);
    picturePanel->setObjectName(QStringLiteral("PicturePanel"));
    picturePanel->setGeometry(kListWidth, kBannerHeight, kPictureWidth, kMiddleHeight);
    picturePanel->setStyleSheet(QStringLiteral("background: black;"));
    picturePanel->setAttribute(Qt::WA_StyledBackground);
    for (int k = 1; k < kSkinCount; ++k) {
        auto* picture = new QLabel(picturePanel);
        picture->setObjectName(QStringLiteral("Image%1").arg(k));
        picture->setGeometry(0, 0, kPictureWidth, kMiddleHeight);
        picture->setScaledContents(true);
        picture->setPixmap(art::SkinPortrait(k, picture->size()));
        picture->hide();
        m_pictures[static_cast<size_t>(k - 1)] = picture;
    }

    const int bottomTop = kBannerHeight + kMiddleHeight;
    auto* bottom = new QLabel(this);
    bottom->setObjectName(QStringLiteral("Image21"));
    bottom->setGeometry(0, bottomTop, kClientWidth, kBottomHeight);
    bottom->setPixmap(art::PanelBackground(bottom->size()));

    const int buttonTop = bottomTop + (kBottomHeight - kButtonSize.height()) / 2;
    m_accept = new PictureBox(this, art::ButtonPicture(kButtonSize, QStringLiteral("Accept")),
                              art::ButtonPicture(kButtonSize, QStringLiteral("Accept"), true));
    m_accept->setObjectName(QStringLiteral("Image23"));
    m_accept->setGeometry(QRect(QPoint(24, buttonTop), kButtonSize));
    m_accept->setCursor(Qt::PointingHandCursor);
    connect(m_accept, &PictureBox::Clicked, this, &TfrmSkins::Image23Click);

    m_cancel = new PictureBox(this, art::ButtonPicture(kButtonSize, QStringLiteral("Cancel")),
                              art::ButtonPicture(kButtonSize, QStringLiteral("Cancel"), true));
    m_cancel->setObjectName(QStringLiteral("Image22"));
    m_cancel->setGeometry(QRect(QPoint(184, buttonTop), kButtonSize));
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &PictureBox::Clicked, this, &TfrmSkins::Image22Click);
}

void TfrmSkins::SetSkinNumber(int number) {
    if (number >= 0 && number < kSkinCount) {
        m_chooserRow = number;
    }
}

void TfrmSkins::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        platform::CentreOnOwner(*this);
    }
    FormActivate();
}

void TfrmSkins::FormActivate() {
    m_list->setCurrentRow(m_chooserRow, QItemSelectionModel::ClearAndSelect);
    m_list->scrollToItem(m_list->currentItem());
    ShowSelectedSkin();
}

void TfrmSkins::ShowSelectedSkin() {
    for (QWidget* picture : m_pictures) {
        picture->hide();
    }
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->item(row)->isSelected()) {
            continue;
        }
        if (row > 0) {
            m_pictures[static_cast<size_t>(row - 1)]->show();
        }
        m_chooserRow = row;
        return;
    }
}

void TfrmSkins::ListBox1Click() {
    ShowSelectedSkin();
}

void TfrmSkins::Image23Click() {
    const platform::Result selected = m_choice.SelectSkin(m_chooserRow);
    if (!selected) {
        m_prompter.Message(QString::fromLatin1(kApplicationTitle), selected.Message(),
                           platform::PromptIcon::Error);
        return;
    }
    accept();
}

void TfrmSkins::Image22Click() {
    reject();
}

}  // namespace launcher
