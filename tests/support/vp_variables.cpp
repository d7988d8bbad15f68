// The virtual positioner's HART variables, identity texts, additional status,
// firmware profiles, reset and stream settings, and the commands that serve them:
// 3 (dynamic variables), 6 (polling address), 12/17 (message), 13/18 (tag,
// descriptor, date), 33 (device variables), 48 (additional status).
#include "virtual_positioner.h"

#include "model/dsmodule_catalogue.h"

#include <bit>

namespace {

constexpr int kFirmwareParameter = 165; // Cfg_Param 83
// HART unit codes. Each goes out as a single byte directly in front of the float it belongs to.
constexpr uint8_t kUnitPercent = 57;
constexpr uint8_t kUnitMilliampere = 39;
constexpr uint8_t kUnitBar = 7;
constexpr uint8_t kUnitCelsius = 32;
constexpr uint8_t kUnitVolt = 58;
// Also the unit that deviceVariable reports for a code that has no entry in variables_.
constexpr uint8_t kUnitNotUsed = 250;

// Appends the raw IEEE 754 bits of the float as a 32-bit word, so the byte order is the one
// appendU32 writes. 50.0 goes out as 0x42480000.
void appendFloat(QByteArray& out, float v) {
    VpFrame::appendU32(out, std::bit_cast<uint32_t>(v));
}

// Gives exactly width characters: short text is filled with blanks, longer text is cut. Upper case
// is needed because the 6-bit packed ASCII of HART has no small letters. The widths used here (8,
// 16, 32) are multiples of four, as four characters pack into three bytes.
QByteArray padded(const QByteArray& text, int width) {
    return text.leftJustified(width, ' ', true).toUpper();
}

} // namespace

// No text may be longer than 16 characters: setFirmware fills shorter ones with blanks and would
// cut the rest.
QByteArray VirtualPositioner::firmwareText(VpFirmware firmware) {
    switch (firmware) {
    case VpFirmware::V1_6:
        return "PELVO_1.6.12 REL";
    case VpFirmware::V1_2:
        return "PELVO_1.2.8 REL";
    case VpFirmware::V1_1:
        return "PELVO_1.1.7 WIP";
    case VpFirmware::Debug:
        return "PELVO DEBUG 0412";
    }
    return {};
}

// Only reports parameter numbers from the catalogue; it takes no lock and leaves parameters_ as it
// is.
QList<int> VirtualPositioner::parametersLacking(VpFirmware firmware) {
    // What a firmware lacks is what the download reads only from a newer minor.
    QList<int> lacking;
    for (const DSModule::CatalogueRow& row : DSModule::Catalogue()) {
        const bool needs2 = row.read == DSModule::ReadCondition::FirmwareMinorAtLeast2;
        const bool needs3 = row.read == DSModule::ReadCondition::FirmwareMinorAtLeast3;
        // V1_1 lacks the rows that need minor 2 as well as those that need minor 3, V1_2 just the
        // latter. For V1_6 and Debug neither side holds, so the list stays empty.
        if ((firmware == VpFirmware::V1_1 && (needs2 || needs3)) || (firmware == VpFirmware::V1_2 && needs3))
            lacking.append(row.parNum);
    }
    return lacking;
}

void VirtualPositioner::setFirmware(VpFirmware firmware) {
    VpParameter text;
    text.type = VpWireType::Text;
    text.text = firmwareText(firmware).leftJustified(16, ' ', true);
    // parameters_ has no lock of its own. Changing it together with firmware_ under one lock keeps
    // the version text and the enum in step for whoever reads them under mutex_.
    std::lock_guard lock(mutex_);
    firmware_ = firmware;
    parameters_.set(kFirmwareParameter, text);
}

VpFirmware VirtualPositioner::firmware() const {
    std::lock_guard lock(mutex_);
    return firmware_;
}

void VirtualPositioner::setDeviceVariable(int code, uint8_t unit, float value) {
    std::lock_guard lock(mutex_);
    variables_[code] = DeviceVariable{unit, value};
}

// Returns a copy taken under the lock. An unknown code is no error: it yields the unit "not used"
// and 0, so command 33 can still fill the slot for it.
VirtualPositioner::DeviceVariable VirtualPositioner::deviceVariable(int code) const {
    std::lock_guard lock(mutex_);
    const auto it = variables_.find(code);
    return it != variables_.end() ? it->second : DeviceVariable{kUnitNotUsed, 0};
}

VirtualPositioner::IdentityTexts VirtualPositioner::identityTexts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

void VirtualPositioner::setIdentityTexts(const IdentityTexts& texts) {
    std::lock_guard lock(mutex_);
    texts_ = texts;
}

void VirtualPositioner::setAdditionalStatus(const QByteArray& bytes) {
    std::lock_guard lock(mutex_);
    // Keeps the status at exactly five bytes, since command 48 sends it as stored: missing bytes
    // become zero, extra ones are dropped.
    additionalStatus_ = bytes.leftJustified(5, '\0', true);
}

// Clears the running stream period and the tick counter. The start period, the tick step and the
// stream values set by the test survive the reset.
void VirtualPositioner::simulateReset(int replies) {
    std::lock_guard lock(mutex_);
    streamPeriod_ = {};
    streamTick_ = 0;
    coldStartReplies_ = replies;
}

// Stores the start period only; streamPeriod_, which simulateReset clears, is not touched here.
void VirtualPositioner::setStreamPeriod(double periodMs) {
    std::lock_guard lock(mutex_);
    streamStartPeriod_ = periodFromMs(periodMs);
}

void VirtualPositioner::setStreamTick(uint16_t next, uint16_t step) {
    std::lock_guard lock(mutex_);
    streamTick_ = next;
    streamTickStep_ = step;
}

uint16_t VirtualPositioner::streamTick() const {
    std::lock_guard lock(mutex_);
    return streamTick_;
}

void VirtualPositioner::setStreamValues(const StreamValues& values) {
    std::lock_guard lock(mutex_);
    streamValues_ = values;
}

// A write command stores its data and then falls through to the matching read command, so its
// answer is the stored text read back in the same layout. Store and read-back happen under one
// lock.
VpAnswer VirtualPositioner::identityTextCommand(const VpRequest& r) {
    std::lock_guard lock(mutex_);
    VpAnswer answer;
    switch (r.command) {
    case 17:
        // 32 characters of 6 bits each make 24 bytes. The size is checked before anything is
        // stored, so a short request leaves the old message in place; 5 is the HART response code
        // for too few data bytes.
        if (r.data.size() < 24) return VpAnswer{5, {}};
        texts_.message = VpFrame::unpackAscii(r.data.left(24));
        [[fallthrough]];
    case 12:
        answer.data = VpFrame::packAscii(padded(texts_.message, 32));
        break;
    case 18:
        // 6 bytes of tag (8 characters), 12 of descriptor (16 characters) and 3 of date make 21.
        if (r.data.size() < 21) return VpAnswer{5, {}};
        texts_.tag = VpFrame::unpackAscii(r.data.left(6));
        texts_.descriptor = VpFrame::unpackAscii(r.data.mid(6, 12));
        texts_.day = uint8_t(r.data.at(18));
        texts_.month = uint8_t(r.data.at(19));
        texts_.year = uint8_t(r.data.at(20));
        [[fallthrough]];
    case 13:
        answer.data =
            VpFrame::packAscii(padded(texts_.tag, 8)) + VpFrame::packAscii(padded(texts_.descriptor, 16));
        answer.data.append(char(texts_.day));
        answer.data.append(char(texts_.month));
        answer.data.append(char(texts_.year));
        break;
    default:
        // 64 is the HART code for a command that is not implemented. The four commands registered
        // for this method never get here.
        return VpAnswer{64, {}};
    }
    return answer;
}

// Fills variables_ and handlers_ without taking mutex_, so nothing else may use the object
// meanwhile. The handlers lock for themselves, directly or through the methods they call.
void VirtualPositioner::installVariableHandlers() {
    // The start values agree with each other: 12 mA is (12 - 4) / 16 = 50 % of the loop range,
    // which is the requested position under code 1. The actual position under code 0 trails it by
    // 1.5 %.
    variables_ = {
        {0, {kUnitPercent, 48.5f}}, {1, {kUnitPercent, 50.0f}}, {2, {kUnitMilliampere, 12.0f}},
        {3, {kUnitBar, 4.0f}},      {4, {kUnitBar, 2.5f}},      {5, {kUnitBar, 0.12f}},
        {6, {kUnitCelsius, 31.5f}}, {7, {kUnitVolt, 9.75f}},
    };
    handlers_[3] = [](VirtualPositioner& vp, const VpRequest&) {
        // Loop current, then the primary (actual position) and secondary (requested
        // position) variables, each after its unit.
        const DeviceVariable current = vp.deviceVariable(2);
        const DeviceVariable pv = vp.deviceVariable(0);
        const DeviceVariable sv = vp.deviceVariable(1);
        VpAnswer answer;
        // The current carries no unit byte, as command 3 always gives it in mA. The answer is 4 +
        // 5 + 5 = 14 bytes long.
        appendFloat(answer.data, current.value);
        answer.data.append(char(pv.unit));
        appendFloat(answer.data, pv.value);
        answer.data.append(char(sv.unit));
        appendFloat(answer.data, sv.value);
        return answer;
    };
    handlers_[6] = [](VirtualPositioner& vp, const VpRequest& r) {
        if (r.data.isEmpty()) return VpAnswer{5, {}};
        const uint8_t address = uint8_t(r.data.at(0));
        // HART polling addresses run from 0 to 63; a higher one is refused with code 2 before the
        // identity changes.
        if (address > 63) return VpAnswer{2, {}};
        {
            std::lock_guard lock(vp.mutex_);
            vp.identity_.pollingAddress = address;
        }
        VpAnswer answer;
        // Echoes the address and the byte after it. A request with the address alone gets a zero
        // there: 05 is answered with 05 00.
        answer.data = r.data.left(2).leftJustified(2, '\0');
        return answer;
    };
    for (int command : {12, 13, 17, 18})
        handlers_[command] = [](VirtualPositioner& vp, const VpRequest& r) {
            return vp.identityTextCommand(r);
        };
    handlers_[33] = [](VirtualPositioner& vp, const VpRequest& r) {
        // One slot per requested code: code, unit, value.
        if (r.data.isEmpty()) return VpAnswer{5, {}};
        VpAnswer answer;
        // Codes after the eighth are ignored. Each slot takes 6 bytes, so the longest answer has
        // 48.
        for (const char code : r.data.left(8)) {
            // The cast matters where char is signed: code 250 would otherwise be looked up as -6.
            const DeviceVariable v = vp.deviceVariable(uint8_t(code));
            answer.data.append(code);
            answer.data.append(char(v.unit));
            appendFloat(answer.data, v.value);
        }
        return answer;
    };
    handlers_[48] = [](VirtualPositioner& vp, const VpRequest&) {
        std::lock_guard lock(vp.mutex_);
        return VpAnswer{0, vp.additionalStatus_};
    };
}
