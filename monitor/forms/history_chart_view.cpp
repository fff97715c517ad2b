/*
 * Draws a server's player and human counts over time as a fixed-height chart and frames it in a
 * panel with a span button and two text lines. HistoryPanel keeps the shown address, port and
 * span; ShowServer and SetSpan each call Reload, which asks the HistoryKeeper's store for that
 * server's data, builds a ChartModel with MakeChart and hands it to HistoryChartView::SetModel,
 * which only schedules a repaint. paintEvent then draws the model's slots: players as filled bars
 * and humans as a line.
 */
#include "monitor/forms/history_chart_view.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace monitor {

namespace {

constexpr int kChartHeightPx = 90;
// How far back "usually busy" looks.
constexpr qint64 kBusyLookBackS = 28 * 86400;

}  // namespace

HistoryChartView::HistoryChartView(QWidget* parent) : QWidget(parent) {
    setObjectName(u"HistoryChart"_s);
    setFixedHeight(kChartHeightPx);
    // With this attribute Qt does not clear the widget before painting, so paintEvent fills the
    // whole rect first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HistoryChartView::SetModel(ChartModel model) {
    m_model = std::move(model);
    update();
}

void HistoryChartView::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    // The 18 pixels on the left hold the peak and 0 labels, drawn between x 0 and 16.
    const QRectF area = QRectF(rect()).adjusted(18, 4, -4, -4);
    painter.setPen(colours.color(QPalette::Mid));
    painter.drawRect(area);
    painter.setPen(colours.color(QPalette::Text));
    QFont small = font();
    small.setPointSizeF(6.5);
    painter.setFont(small);
    painter.drawText(QRectF(0, area.top(), 16, 12), Qt::AlignRight, QString::number(m_model.peak));
    painter.drawText(QRectF(0, area.bottom() - 12, 16, 12), Qt::AlignRight, u"0"_s);
    const int count = int(m_model.slots.size());
    if (count == 0 || m_model.IsEmpty()) {
        painter.drawText(area, Qt::AlignCenter, u"Nothing in the history yet"_s);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Each slot gets an equal share of the width: 24 slots in an area 240 pixels wide are 10
    // pixels each.
    const double slotWidth = area.width() / count;
    const auto y = [&](double value) {
        // The peak reaches 2 pixels below the top; max(1, peak) keeps a peak of 0 from dividing by
        // zero. With the area's height of 82 and a peak of 10, a value of 5 lands 40 pixels above
        // the bottom.
        return area.bottom() - value / std::max(1, m_model.peak) * (area.height() - 2);
    };
    const QColor playersColour(90, 140, 220, 120);
    const QColor humansColour(200, 60, 40);
    // Players as bars, humans as a line broken at every gap.
    QPainterPath humans;
    bool inRun = false;
    for (int i = 0; i < count; ++i) {
        const std::optional<ChartSlot>& slot = m_model.slots[i];
        const double x = area.left() + i * slotWidth;
        // A missing slot draws no bar and ends the humans run, so the next present slot starts a
        // new subpath with moveTo.
        if (!slot) {
            inRun = false;
            continue;
        }
        painter.fillRect(QRectF(x, y(slot->players), slotWidth, area.bottom() - y(slot->players)),
                         playersColour);
        const QPointF point(x + slotWidth / 2, y(slot->humans));
        if (inRun) {
            humans.lineTo(point);
        } else {
            humans.moveTo(point);
            humans.lineTo(point + QPointF(0.01, 0));  // a lone slot still shows
        }
        inRun = true;
    }
    painter.setPen(QPen(humansColour, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(humans);
}

HistoryPanel::HistoryPanel(const HistoryKeeper& history, QWidget* parent)
    : QWidget(parent), m_history(history) {
    setObjectName(u"HistoryPanel"_s);
    m_chart = new HistoryChartView(this);
    m_lastAnswered = new QLabel(this);
    m_lastAnswered->setObjectName(u"lblLastAnswered"_s);
    m_usuallyBusy = new QLabel(this);
    m_usuallyBusy->setObjectName(u"lblUsuallyBusy"_s);
    m_btnSpan = new QPushButton(this);
    m_btnSpan->setObjectName(u"btnSpan"_s);
    m_btnSpan->setFixedHeight(20);
    connect(m_btnSpan, &QPushButton::clicked, this,
            [this] { SetSpan(m_span == ChartSpan::Day ? ChartSpan::Week : ChartSpan::Day); });
    auto* legend = new QLabel(
        u"<span style='color:#c83c28'>&#9473; humans</span>  "
        "<span style='color:#5a8cdc'>&#9632; players</span>"_s,
        this);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(legend, 1);
    top->addWidget(m_btnSpan);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 2, 3, 2);
    layout->setSpacing(1);
    layout->addLayout(top);
    layout->addWidget(m_chart);
    layout->addWidget(m_lastAnswered);
    layout->addWidget(m_usuallyBusy);
    // Sets the button's text and does the first Reload, so the panel is filled before any
    // ShowServer call.
    SetSpan(ChartSpan::Day);
}

void HistoryPanel::ShowServer(const QByteArray& address, const QByteArray& port) {
    m_address = address;
    m_port = port;
    Reload();
}

void HistoryPanel::SetSpan(ChartSpan span) {
    m_span = span;
    // The button names the other span, the one a click shows.
    m_btnSpan->setText(span == ChartSpan::Day ? u"Last 24 hours ▸ 7 days"_s
                                              : u"Last 7 days ▸ 24 hours"_s);
    Reload();
}

void HistoryPanel::Reload() {
    const HistoryStore& store = m_history.Store();
    const qint64 nowS = m_history.NowS();
    const std::optional<HistoryServer> server = store.FindServer(m_address, m_port);
    // A server the store does not know gets an empty chart of the current span and both lines in
    // their unknown form.
    if (!server) {
        m_chart->SetModel(MakeChart(m_span, nowS, {}, {}));
        m_lastAnswered->setText(LastAnsweredText(std::nullopt, nowS));
        m_usuallyBusy->setText(u"Usually busy: not known yet"_s);
        return;
    }
    if (m_span == ChartSpan::Day) {
        // The day chart is built from samples of the last 86400 seconds, the week chart from
        // hourly figures of the last seven days.
        m_chart->SetModel(MakeChart(m_span, nowS, store.Samples(*server, nowS - 86400), {}));
    } else {
        m_chart->SetModel(
            MakeChart(m_span, nowS, {}, store.HoursWithRecent(*server, nowS - 7 * 86400)));
    }
    m_lastAnswered->setText(LastAnsweredText(store.LastAnswered(*server), nowS));
    // Usually busy always looks back 28 days (2,419,200 seconds), whatever span the chart shows,
    // and passes LocalUtcOffsetAt to UsuallyBusy; an empty result reads as not known yet.
    const QString busy = BusyHoursText(monitor::UsuallyBusy(
        store.HoursWithRecent(*server, nowS - kBusyLookBackS), monitor::LocalUtcOffsetAt));
    m_usuallyBusy->setText(u"Usually busy: "_s + (busy.isEmpty() ? u"not known yet"_s : busy));
}

}  // namespace monitor
