// The diagnostic report as an RTF document: one two-column table on an A4 page with the
// tool and firmware versions, the configuration as the windows show it, the HART
// identity, the calibration data and, for newer firmware, the device status words.
// Built here from the texts gathered off the windows (ReportData), without a window.
//
// Every field text is escaped for RTF: "\", "{" and "}" get a backslash, a character
// beyond ASCII becomes "\uN?" (and a control character a blank), so a device text can
// never open a group or a control word. The document is plain ASCII.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

namespace Report {

struct ReportData {
    QDateTime time; // the report's clock

    // The main window's parameter controls by Cfg_Param index: caption, box text, the
    // text of the entry selected in the list, and the check box ticked (value 1).
    std::array<QString, 92> label, box, list;
    std::array<bool, 92> ticked{};

    // The versions window: captions and values.
    QString qvVersionLabel, qvVersion, qvlibVersionLabel, qvlibVersion;
    QString firmwareLabel, firmware, minToolLabel, minTool;
    QString hartRevisionLabel, hartRevision, deviceRevisionLabel, deviceRevision;

    // The digital outputs window: column headers, rows 0..5, levels 1..3.
    QString out1Header, out2Header;
    std::array<QString, 6> eventCaption;
    std::array<bool, 6> out1{}, out2{};
    std::array<QString, 3> levelCaption, levelText;

    // The wizard pages and the catalogue's option texts.
    QString failPositionLabel, failPositionList;
    QString boosterLabel, boosterText;
    QString supplyPressureLabel, supplyPressure;
    int16_t actuatorSizeCode = -1;
    QString actuatorSizeText, actuatorTypeText;

    // The main window's identity and status texts.
    QString serialNumber;
    QString pollingAddressLabel, pollingAddress, longAddress;
    QString tag, date, descriptor, message;
    QString statusText; // the status box, lines as it shows them

    // The curve points: the signals of the linear table and the user curve, 1..16.
    std::array<float, 16> signal{}, userCurve{};

    bool firmwareMinorAtLeast2 = true;
    bool firmwareMinorAtLeast3 = true;
};

// A field text for the document: "\", "{", "}" escaped, non-ASCII as "\uN?".
QString Escape(const QString& text);

// text with leading blanks up to width characters; a longer text is kept whole.
QString AlignRight(const QString& text, int width);

// The whole document, pieces ended by CR LF.
QByteArray Build(const ReportData& data);

} // namespace Report
