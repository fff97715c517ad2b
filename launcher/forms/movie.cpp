#include "launcher/forms/movie.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>

#include "launcher/forms/main_look.h"
#include "launcher/forms/skin_art.h"
#include "platform/file_ops.h"
#include "platform/program_folder.h"
#include "platform/prompter.h"
#include "platform/ui/screen_place.h"

namespace launcher {

namespace {

constexpr int kClientWidth = 225;
constexpr int kClientHeight = 170;
constexpr int kBannerHeight = 57;
constexpr int kSideWidth = 18;
constexpr int kListWidth = 189;
constexpr int kListHeight = 81;
constexpr int kBottomHeight = 32;
constexpr int kItemHeight = 13;

// The document folder in the launcher folder: the mod's documents and its movie programs.
const QString kDocumentFolder = QStringLiteral("Kestrava/");

}  // namespace

TfrmMovie::TfrmMovie(QString launcherFolder, platform::Prompter& prompter,
                     std::function<void(const QString& fileName)> startMovie, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_launcherFolder(std::move(launcherFolder)),
      m_prompter(prompter),
      m_startMovie(std::move(startMovie)) {
    setWindowTitle(QStringLiteral(" Select a Movie "));
    setFixedSize(kClientWidth, kClientHeight);

    auto* banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("Image1"));
    banner->setGeometry(0, 0, kClientWidth, kBannerHeight);
    banner->setPixmap(art::Banner(banner->size(), QStringLiteral("MOVIES")));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("FileListBox1"));
    m_list->setGeometry(kSideWidth, kBannerHeight, kListWidth, kListHeight);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    StyleDarkList(m_list);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TfrmMovie::FileListBox1Click);

    const QSize sideSize(kSideWidth, kListHeight);
    for (const auto& [name, left] :
         {std::pair{QStringLiteral("Image5"), 0},
          std::pair{QStringLiteral("Image6"), kClientWidth - kSideWidth}}) {
        auto* side = new QLabel(this);
        side->setObjectName(name);
        side->setGeometry(QRect(QPoint(left, kBannerHeight), sideSize));
        side->setPixmap(art::PanelBackground(sideSize));
    }

    const int bottomTop = kClientHeight - kBottomHeight;
    auto* bottom = new QLabel(this);
    bottom->setObjectName(QStringLiteral("Image2"));
    bottom->setGeometry(0, bottomTop, kClientWidth, kBottomHeight);
    bottom->setPixmap(art::PanelBackground(bottom->size()));

    const QSize startSize(60, 18);
    m_start = new PictureBox(this, art::ButtonPicture(startSize, QStringLiteral("Start")),
                             art::ButtonPicture(startSize, QStringLiteral("Start"), true));
    m_start->setObjectName(QStringLiteral("Image4"));
    m_start->setToolTip(QStringLiteral("Start Selected"));
    m_start->setGeometry(QRect(QPoint(9, bottomTop + 8), startSize));
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setEnabled(false);
    m_start->hide();
    connect(m_start, &PictureBox::Clicked, this, &TfrmMovie::Image4Click);

    const QSize exitSize(62, 18);
    m_exit = new PictureBox(this, art::ButtonPicture(exitSize, QStringLiteral("Exit")),
                            art::ButtonPicture(exitSize, QStringLiteral("Exit"), true));
    m_exit->setObjectName(QStringLiteral("Image3"));
    m_exit->setToolTip(QStringLiteral("Exit"));
    m_exit->setGeometry(QRect(QPoint(154, bottomTop + 9), exitSize));
    m_exit->setCursor(Qt::PointingHandCursor);
    connect(m_exit, &PictureBox::Clicked, this, &TfrmMovie::Image3Click);
}

QString TfrmMovie::MovieFolder() const {
    return platform::InFolder(m_launcherFolder, kDocumentFolder);
}

void TfrmMovie::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        platform::CentreOnScreen(*this);
    }
    FormActivate();
}

void TfrmMovie::FormActivate() {
    // Read anew at every showing, so no selection carries over. Without the document folder the
    // list stays empty rather than offering the game's own programs as movies.
    m_list->clear();
    const QDir folder(MovieFolder());
    if (folder.exists()) {
        const QStringList names =
            folder.entryList({QStringLiteral("*.exe")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, m_list);
            item->setSizeHint(QSize(kListWidth, kItemHeight));
        }
    }
    m_start->setEnabled(false);
    m_start->hide();
}

void TfrmMovie::FileListBox1Click() {
    if (m_list->selectedItems().isEmpty()) {
        return;
    }
    m_start->setEnabled(true);
    m_start->show();
}

void TfrmMovie::Image4Click() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    const QString name = selected.isEmpty() ? QString() : selected.first()->text();
    if (!name.isEmpty() && platform::FileExists(MovieFolder() + name)) {
        // The main window starts it once this chooser has closed.
        m_startMovie(name);
        accept();
        return;
    }
    m_prompter.Beep();
    m_prompter.Message(QStringLiteral("ERROR!!!"), QStringLiteral("File not Found! "));
}

void TfrmMovie::Image3Click() {
    reject();
}

}  // namespace launcher
