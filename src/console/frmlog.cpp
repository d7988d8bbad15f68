/*
 * Shows the application's shared event list in a modal window that keeps its newest line selected.
 * The view works directly on the list model, so new lines appear while it is open and Clear
 * empties the list itself. ShowEventLog runs the single window and returns when it is closed.
 */
#include "console/frmlog.h"

#include "link/eventlist.h"
#include "console/window_instance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

FrmLog& FrmLog::instance() {
    return WindowInstance::get<FrmLog>();
}

FrmLog::FrmLog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmLog"));
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    LbListEvents = new QLabel(QStringLiteral("EVENT LOG"), this);
    LbListEvents->setObjectName(QStringLiteral("LbListEvents"));
    QFont caption = LbListEvents->font();
    caption.setBold(true);
    LbListEvents->setFont(caption);

    ListEvents = new QListView(this);
    ListEvents->setObjectName(QStringLiteral("ListEvents"));
    // The view does not take ownership of the model, so the list outlives this window.
    ListEvents->setModel(&eventList());
    ListEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    ListEvents->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ListEvents->setMinimumSize(640, 320);

    CmdClear = new QPushButton(QStringLiteral("Clear"), this);
    CmdClear->setObjectName(QStringLiteral("CmdClear"));
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdClear);
    buttons->addWidget(CmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbListEvents);
    layout->addWidget(ListEvents);
    layout->addLayout(buttons);
    // The layout sets the size and the user cannot resize the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdClear, &QPushButton::clicked, this, [] { eventList().clear(); });
    // Taking the alert off is tied to this button. Leaving by Esc or the close box keeps it.
    connect(CmdOK, &QPushButton::clicked, this, [this] {
        accept();
        General::SetDiagAlert(false);
    });
    // Connected for the life of the window, so the selection follows new lines even while it is
    // hidden.
    connect(&eventList(), &EventList::lineAdded, this, [this] { selectNewest(); });
    selectNewest();
}

void FrmLog::selectNewest() {
    // Rows count from 0: with three lines the newest is row 2. An empty list has no row to select,
    // hence the early return.
    const int rows = eventList().rowCount();
    if (rows == 0) return;
    const QModelIndex newest = eventList().index(rows - 1);
    ListEvents->setCurrentIndex(newest);
    ListEvents->scrollTo(newest);
}

namespace General {

// Blocks in its own event loop until the window closes, while timers and other events go on being
// handled.
void ShowEventLog() {
    FrmLog::instance().exec();
}

} // namespace General
