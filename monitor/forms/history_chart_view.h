#pragma once
// The history chart of one server drawn with QPainter: players (filled) and humans (line) per
// slot of a ChartModel, gaps left empty; below it the panel's texts and the span switch.

#include <QWidget>

#include "monitor/history/history_chart.h"
#include "monitor/history/history_keeper.h"

class QLabel;
class QPushButton;

namespace monitor {

class HistoryChartView : public QWidget {
    Q_OBJECT

public:
    explicit HistoryChartView(QWidget* parent = nullptr);
    void SetModel(ChartModel model);
    const ChartModel& Model() const { return m_model; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartModel m_model;
};

// The information window's history: the chart with its 24 hours / 7 days switch, "Last
// answered" and "Usually busy", read from the history when a server is shown.
class HistoryPanel : public QWidget {
    Q_OBJECT

public:
    HistoryPanel(const HistoryKeeper& history, QWidget* parent = nullptr);
    void ShowServer(const QByteArray& address, const QByteArray& port);
    void SetSpan(ChartSpan span);

    HistoryChartView* Chart() const { return m_chart; }
    QLabel* LastAnswered() const { return m_lastAnswered; }
    QLabel* UsuallyBusy() const { return m_usuallyBusy; }
    QPushButton* btnSpan() const { return m_btnSpan; }

private:
    void Reload();

    const HistoryKeeper& m_history;
    QByteArray m_address;
    QByteArray m_port;
    ChartSpan m_span = ChartSpan::Day;
    HistoryChartView* m_chart = nullptr;
    QLabel* m_lastAnswered = nullptr;
    QLabel* m_usuallyBusy = nullptr;
    QPushButton* m_btnSpan = nullptr;
};

}  // namespace monitor
