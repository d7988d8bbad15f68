/*
 * Answers questions about parameter indexes from two constant tables: which twin follows a source,
 * and which caption fits the valve's direction. Nothing here copies a value or talks to the
 * device; callers get a table row, an index or a text and act on it themselves. An unknown index
 * or code yields a null pointer, -1, an empty string or false. The DAC limit flags are the only
 * state touched, and they live in the program state.
 */
#include "model/general_linked.h"

#include "model/program_state.h"

#include <array>

namespace General {

namespace {

// Links run one way and do not chain: none of the twins is itself a source. A new row must also
// raise the array size.
constexpr std::array<LinkedParam, 11> kLinks{{
    {0, 1, LinkKind::TextAsShown, 128},   // Kp
    {2, 3, LinkKind::TextAsShown, 128},   // Ti
    {4, 5, LinkKind::TextAsShown, 128},   // Td
    {18, 47, LinkKind::ReadAgain, 131},   // DP or PWM fixed output after service mode 1 or 2
    {21, 19, LinkKind::CheckOff, 132},    // lower limit enable off
    {22, 20, LinkKind::CheckOff, 132},    // upper limit enable off
    {24, 23, LinkKind::CheckCopy, 132},   // velocity limit enables
    {29, 27, LinkKind::TextScaled, 130},  // lower limit := close point
    {30, 28, LinkKind::TextScaled, 130},  // upper limit := open point
    {32, 31, LinkKind::TextScaled, 130},  // velocity limits
    {42, 46, LinkKind::TextAsShown, 132}, // damping factors
}};

struct DirectionRow {
    int16_t index;
    const char* closed; // code 0: the valve is closed at 0 % signal
    const char* open;   // code 1
};

// DirectionLabelIndexes returns the rows as they stand, so they must stay in ascending index
// order. The extra blanks keep both captions of a row equally long, as in " Open  point (%)" and "
// Close point (%)".
constexpr std::array<DirectionRow, 16> kDirectionRows{{
    {0, " Kp opening", " Kp closing"},
    {1, " Kp closing", " Kp opening"},
    {2, " Ti opening (ms)", " Ti closing (ms)"},
    {3, " Ti closing (ms)", " Ti opening (ms)"},
    {4, " Td opening (ms)", " Td closing (ms)"},
    {5, " Td closing (ms)", " Td opening (ms)"},
    {29, " Close point (%)", " Open  point (%)"},
    {30, " Open  point (%)", " Close point (%)"},
    {31, " Close vel. limit (s/100%)", " Open  vel. limit (s/100%)"},
    {32, " Open  vel. limit (s/100%)", " Close vel. limit (s/100%)"},
    {40, " Tight close pressure (bar)", " Tight open  pressure (bar)"},
    {41, " Tight open  pressure (bar)", " Tight close pressure (bar)"},
    {42, " Damping factor open ", " Damping factor close"},
    {46, " Damping factor close", " Damping factor open "},
    {77, " Close cutoff/limit (%)", " Open cutoff/limit (%) "},
    {78, " Open cutoff/limit (%) ", " Close cutoff/limit (%)"},
}};

// left [blanks] "Requested Position (%)" [blanks] right, and what follows.
QString axisCaption(const char* left, int before, int after, const char* right, const char* tail) {
    return QString::fromLatin1(left) + QString(before, u' ') + QStringLiteral("Requested Position (%)") +
           QString(after, u' ') + QString::fromLatin1(right) + QString::fromLatin1(tail);
}

// Maps an index to its place in DacLimitAvailable; -1 marks an index that has none.
int dacSlot(int16_t index) {
    if (index == 75) return 0;
    if (index == 76) return 1;
    return -1;
}

} // namespace

// The pointer refers to a row of the constant table, so it stays valid for the whole run and must
// not be freed.
const LinkedParam* FindLinkedParam(int16_t index) {
    for (const LinkedParam& l : kLinks)
        if (l.index == index) return &l;
    return nullptr;
}

// -1 cannot be mistaken for a twin, as the table holds no negative index.
int16_t LinkedTwin(int16_t index) {
    const LinkedParam* l = FindLinkedParam(index);
    return l ? l->twin : int16_t(-1);
}

// For example, index 0 with code 1 gives " Kp closing".
QString DirectionLabel(int16_t index, int code) {
    if (code != 0 && code != 1) return QString();
    for (const DirectionRow& r : kDirectionRows)
        if (r.index == index) return QString::fromLatin1(code == 0 ? r.closed : r.open);
    return QString();
}

// The blank counts make up for the different word lengths: both captions come to 92 characters.
QString TableAxisCaptionFor(int code) {
    if (code == 0) return axisCaption(" Close", 29, 30, "Open", " ");
    if (code == 1) return axisCaption(" Open", 30, 30, "Close", "");
    return QString();
}

// Inverting swaps the end words, so code 0 inverted has Open on the left, as code 1 has when not
// inverted.
QString GraphAxisCaptionFor(int code, int inverted) {
    if (inverted != 0 && inverted != 1) return QString();
    if (code == 0)
        return inverted == 0 ? axisCaption(" Close", 36, 39, "Open", " ")
                             : axisCaption(" Open", 36, 39, "Close", " ");
    if (code == 1)
        return inverted == 0 ? axisCaption(" Open", 37, 39, "Close", "")
                             : axisCaption(" Close", 36, 39, "Open", "");
    return QString();
}

QList<int16_t> DirectionLabelIndexes() {
    QList<int16_t> indexes;
    for (const DirectionRow& r : kDirectionRows)
        indexes.append(r.index);
    return indexes;
}

bool GetDacLimitAvailable(int16_t index) {
    const int slot = dacSlot(index);
    // The slot test must come first: -1 converted to size_t would be a huge array index.
    return slot >= 0 && programState().DacLimitAvailable[size_t(slot)];
}

// A value for any index other than 75 or 76 is dropped silently.
void SetDacLimitAvailable(int16_t index, bool value) {
    const int slot = dacSlot(index);
    if (slot >= 0) programState().DacLimitAvailable[size_t(slot)] = value;
}

} // namespace General
