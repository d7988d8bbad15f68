// The Y2 units list of a trend window as the engine sees it: a drop-down list.
#pragma once

#include "trend/clsgraph.h"

#include <QComboBox>

namespace Trend {

class ComboUnitsList final : public UnitsList {
public:
    explicit ComboUnitsList(QComboBox* combo) : m_combo(combo) {}
    void InsertItem(int index, const QString& text) override { m_combo->insertItem(index, text); }
    int ListIndex() const override { return m_combo->currentIndex(); }

private:
    QComboBox* m_combo;
};

} // namespace Trend
