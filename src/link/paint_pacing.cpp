#include "link/paint_pacing.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QPointer>

namespace PaintPacing {
namespace {

class Pacer : public QObject {
public:
    explicit Pacer(QCoreApplication* app) : QObject(app) {
        app->installEventFilter(this);
        // A loop that waits for events inside a request is a dialog's own: it paints freely.
        if (auto* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                if (m_depth > 0 && !m_waitingLoop) {
                    m_waitingLoop = true;
                    paintWaiting(nullptr);
                }
            });
    }

    void enter() { ++m_depth; }

    void leave() {
        if (m_depth == 0 || --m_depth > 0) return;
        m_waitingLoop = false;
        // The repaint manager of each window still counts its request as sent: send it anew.
        for (const QPointer<QObject>& window : std::as_const(m_waiting))
            if (window) QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        m_waiting.clear();
    }

    // A paint has waited long enough: the event loop has been kept from painting it for
    // PeriodMs (a refresh's short request ends long before and is painted after it).
    bool due() const { return m_waitingSince.isValid() && m_waitingSince.elapsed() >= PeriodMs; }

    void paintWaiting(QObject* also) {
        QList<QPointer<QObject>> windows;
        windows.swap(m_waiting);
        if (also && !windows.contains(also)) windows.append(also);
        bool painted = false;
        m_passing = true;
        for (const QPointer<QObject>& window : std::as_const(windows)) {
            if (!window) continue;
            QEvent request(QEvent::UpdateRequest);
            QCoreApplication::sendEvent(window, &request);
            painted = true;
        }
        m_passing = false;
        if (painted) m_waitingSince.invalidate();
    }

    long long count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::UpdateRequest || !watched->isWidgetType()) return false;
        // Inside a request every window waits for the next paced paint, so that all
        // of them are painted together.
        if (m_depth > 0 && !m_passing && !m_waitingLoop) {
            if (!m_waiting.contains(watched)) m_waiting.append(watched);
            if (!m_waitingSince.isValid()) m_waitingSince.start();
            return true;
        }
        ++m_count;
        if (!m_passing) m_waitingSince.invalidate();
        return false;
    }

private:
    int m_depth = 0;
    bool m_passing = false;
    bool m_waitingLoop = false;
    long long m_count = 0;
    QElapsedTimer m_waitingSince; // since the first paint held back after the last paint
    QList<QPointer<QObject>> m_waiting;
};

// One per application, made at the first request, gone with the application.
Pacer* pacer() {
    static QPointer<Pacer> one;
    if (!one && QCoreApplication::instance()) one = new Pacer(QCoreApplication::instance());
    return one;
}

} // namespace

RequestScope::RequestScope() {
    if (Pacer* p = pacer()) p->enter();
}

RequestScope::~RequestScope() {
    if (Pacer* p = pacer()) p->leave();
}

void PaintIfDue() {
    Pacer* p = pacer();
    if (p && p->due()) p->paintWaiting(nullptr);
}

void PaintNow(QObject* window) {
    if (Pacer* p = pacer()) p->paintWaiting(window);
}

long long PaintCount() {
    const Pacer* p = pacer();
    return p ? p->count() : 0;
}

} // namespace PaintPacing
