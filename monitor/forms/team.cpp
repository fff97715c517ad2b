/*
 * A dialog lists five team rows, each painted in its team's colour on a silver ground by a custom
 * delegate, and lets the player pick one. The row to preselect is stored through SetRowToSelect
 * and applied at each show made from code, after which no control keeps focus. Select passes the
 * chosen row index to the session's SetTeam and accepts. Close rejects without a change.
 * TeamRowColour gives other code the same colour table.
 */
#include "monitor/forms/team.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <array>

#include "monitor/forms/dialog_frame.h"
#include "monitor/session/monitor_session.h"

namespace monitor {

namespace {

// Every row is drawn this tall whatever the font, through sizeHint.
constexpr int kRowHeightPx = 13;
const QColor kSilver(192, 192, 192);

struct TeamRow {
    const char* text;
    QColor colour;
};

// The order is the row index used everywhere: list row i, SetTeam(i) and TeamRowColour(i) all mean
// kTeamRows[i], so row 0 is "No Team" and row 4 "Gold Team".
const std::array<TeamRow, 5> kTeamRows{{
    {"No Team", QColor(0, 0, 0)},
    {"Red Team", QColor(255, 0, 0)},
    {"Blue Team", QColor(0, 0, 255)},
    {"Green Team", QColor(0, 128, 0)},
    {"Gold Team", QColor(128, 128, 0)},
}};

// Each row in its team's colour: the text in that colour, or, when selected, the row filled
// with it and the text in the highlight-text colour.
class TeamRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int row = index.row();
        // A row outside the table falls back to black instead of indexing past the array.
        const QColor colour =
            row >= 0 && row < int(kTeamRows.size()) ? kTeamRows[size_t(row)].colour : Qt::black;
        painter->save();
        // The silver ground goes down first, so an unselected row matches the list's Base colour
        // set in the constructor.
        painter->fillRect(option.rect, kSilver);
        QColor textColour = colour;
        if (option.state & QStyle::State_Selected) {
            painter->fillRect(option.rect, colour);
            textColour = option.palette.color(QPalette::HighlightedText);
        }
        painter->setPen(textColour);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        // save() and restore() keep the pen and font changes from leaking into the painting of
        // other rows.
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height is fixed; the width stays the style's own.
        return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeightPx};
    }
};

}  // namespace

QColor TeamRowColour(int row) {
    // Out of range gives a default-constructed, invalid QColor, unlike the delegate's black
    // fallback.
    return row >= 0 && row < int(kTeamRows.size()) ? kTeamRows[size_t(row)].colour : QColor();
}

TfrmTeam::TfrmTeam(MonitorSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    SetUpDialogFrame(*this, "frmTeam", "Team Colors", 163, 98);

    m_list = new QListWidget(this);
    m_list->setObjectName("ListBox1");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setCursor(Qt::PointingHandCursor);
    // Parented to the list, so the delegate is deleted with it.
    m_list->setItemDelegate(new TeamRowDelegate(m_list));
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, kSilver);
    m_list->setPalette(palette);
    // Added in table order, so the list row and the kTeamRows index always agree.
    for (const TeamRow& row : kTeamRows) {
        m_list->addItem(row.text);
    }
    auto* select = new QPushButton("Select ", this);
    select->setObjectName("btnSelect");
    auto* close = new QPushButton("Close  ", this);
    close->setObjectName("btnClose");

    // The list with both buttons beside it, so all five rows show at once.
    for (QPushButton* button : {select, close}) {
        button->setFixedSize(52, 23);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(new QLabel("Select a Team Color ", this));
    auto* row = new QHBoxLayout;
    row->addWidget(m_list, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(select);
    buttons->addWidget(close);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row, 1);

    connect(select, &QPushButton::clicked, this, &TfrmTeam::btnSelectClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmTeam::SetRowToSelect(int row) {
    // Values outside 0 to 4 are ignored and the previous row is kept: after SetRowToSelect(5) the
    // row is still 0.
    if (row >= 0 && row < int(kTeamRows.size())) {
        m_rowToSelect = row;
    }
}

void TfrmTeam::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show from the window system keeps whatever the user last selected; only a show
    // from code resets the row.
    if (event->spontaneous()) {
        return;
    }
    m_list->setCurrentRow(m_rowToSelect);
    LeaveNoControlFocused(*this);
}

void TfrmTeam::btnSelectClick() {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // With nothing selected, Select does nothing and the dialog stays open.
    if (selected.isEmpty()) {
        return;
    }
    // Single selection means at most one item, so the first selected item is the choice.
    m_session.SetTeam(m_list->row(selected.first()));
    accept();
}

}  // namespace monitor
