#include "launcher/forms/mapps.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShowEvent>

#include "launcher/forms/skin_art.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "platform/ui/screen_place.h"

namespace launcher {

TfrmMapps::TfrmMapps(QString launcherFolder, std::function<void(const QString&)> compose,
                     QWidget* parent)
    : QDialog(parent), m_folder(std::move(launcherFolder)), m_compose(std::move(compose)) {
    setObjectName(QStringLiteral("frmMapps"));
    setWindowTitle(QStringLiteral(" Select a Map "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(225, 246);

    auto* image1 = new PictureBox(this, art::Banner(QSize(225, 57), QStringLiteral("MAPS")));
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setGeometry(0, 0, 225, 57);
    auto* image5 = new PictureBox(this, look::SideBar(QSize(18, 109)));
    image5->setObjectName(QStringLiteral("Image5"));
    image5->setGeometry(0, 57, 18, 109);
    auto* image6 = new PictureBox(this, look::SideBar(QSize(18, 109)));
    image6->setObjectName(QStringLiteral("Image6"));
    image6->setGeometry(207, 57, 18, 109);

    m_fileListBox1 = new QListWidget(this);
    m_fileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    m_fileListBox1->setGeometry(18, 57, 189, 109);
    m_fileListBox1->setFocusPolicy(Qt::ClickFocus);
    m_fileListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    StyleDarkList(m_fileListBox1);
    connect(m_fileListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { FileListBox1Click(); });

    auto* image2 = new PictureBox(this, art::PanelBackground(QSize(225, 80)));
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setGeometry(0, 166, 225, 80);
    m_label2 = MakeLabel(this, "Label2", QStringLiteral(" Default Startup Level "),
                         QRect(54, 178, 150, 14), ArialFont(11), look::kSilver);
    m_label1 =
        MakeLabel(this, "Label1", QString(), QRect(24, 200, 190, 14), SansFont(11), look::kTeal);
    m_image4 = new PictureBox(this, art::ButtonPicture(QSize(63, 18), QStringLiteral("Start")));
    m_image4->setObjectName(QStringLiteral("Image4"));
    m_image4->setGeometry(13, 223, 63, 18);
    m_image4->setToolTip(QStringLiteral("Start Selected"));
    m_image4->setCursor(Qt::PointingHandCursor);
    connect(m_image4, &PictureBox::Clicked, this, [this] { Image4Click(); });
    m_image3 = new PictureBox(this, art::ButtonPicture(QSize(62, 18), QStringLiteral("Exit")));
    m_image3->setObjectName(QStringLiteral("Image3"));
    m_image3->setGeometry(150, 223, 62, 18);
    m_image3->setToolTip(QStringLiteral("Exit"));
    m_image3->setCursor(Qt::PointingHandCursor);
    connect(m_image3, &PictureBox::Clicked, this, [this] { Image3Click(); });

    m_edit1 = new QLineEdit(QStringLiteral("*.unr"), this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->hide();
}

void TfrmMapps::Prepare(const QString& mask, const QString& defaultMap) {
    m_mask = mask;
    m_defaultMap = defaultMap;
    m_label1->setText(defaultMap);
}

void TfrmMapps::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        platform::CentreOnScreen(*this);
    }
    FormActivate();
}

void TfrmMapps::FormActivate() {
    // Everything is resolved against the launcher folder; the process's current folder is
    // never changed.
    const QString maps = platform::InFolder(m_folder, u"..\\KV_Maps");
    m_listedFolder = platform::FolderExists(maps) ? maps : m_folder;
    FillList();
}

void TfrmMapps::FillList() {
    const QSignalBlocker blocker(m_fileListBox1);
    m_fileListBox1->clear();
    const QDir folder(m_listedFolder);
    // No CaseSensitive flag: the mask matches as the game's file system does, ignoring case.
    const QStringList names =
        folder.entryList({m_mask}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    m_fileListBox1->addItems(names);
    m_edit1->setText(m_mask);
}

void TfrmMapps::FileListBox1Click() {
    const QList<QListWidgetItem*> selected = m_fileListBox1->selectedItems();
    m_edit1->setText(selected.isEmpty() ? m_mask : selected.first()->text());
    if (selected.isEmpty()) {
        // A selection taken back shows the default again: the mask is never a map to start.
        m_label1->setText(m_defaultMap);
        m_label2->setText(QStringLiteral(" Default Startup Level "));
        return;
    }
    m_label1->setText(m_edit1->text());
    m_label2->setText(QStringLiteral("     Selected Level"));
}

void TfrmMapps::Image4Click() {
    const QList<QListWidgetItem*> selected = m_fileListBox1->selectedItems();
    if (selected.isEmpty()) {
        m_edit1->setText(m_defaultMap);
    } else {
        m_edit1->setText(selected.first()->text());
    }
    QString mapName = m_edit1->text();
    mapName.chop(4);  // ".unr"
    if (m_compose) {
        m_compose(mapName);
    }
    accept();
}

void TfrmMapps::Image3Click() {
    reject();
}

}  // namespace launcher
