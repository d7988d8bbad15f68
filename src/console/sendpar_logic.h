// The numeric parameter editor FrmSendPar without its window: the public variables
// its callers fill, the slider set-up and position, the validation of the typed
// value with its error texts, the data text it sends; and the row table of the main
// window's parameter boxes (limits, write command, factors, format, placement),
// with the read-first rule and the boxes that open no editor.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

// The public variables of FrmSendPar, in declaration order; the caller sets all of
// them before showing the window.
struct SendParVars {
    double LimInf = 0;                       // lowest accepted value, in display units
    double LimSup = 0;                       // highest accepted value, in display units
    double FatMolt = 1;                      // device value = display value x FatMolt
    double FatSlider = 1;                    // slider position = display value x FatSlider
    QString FormatStr = QStringLiteral("0"); // display pattern of the value and the limit labels
    int16_t HARTsetcmd = -1;                 // write command (6, 128, 130, 132); negative: no device write
    int32_t HARTparcmd = -1;                 // its parameter; with a negative HARTsetcmd the local action
};

// Local actions of a negative HARTsetcmd, selected by HARTparcmd.
enum SendParLocalAction : int32_t {
    SendParPollingAddress = 6,        // frmMain.txtPollingAddress
    SendParWizardSupplyPressure = 82, // the wizard's supply pressure box
};

namespace SendPar {

// Nearest 32-bit integer, halves to even; none when the value does not fit (or is
// not a number).
std::optional<int32_t> RoundToInt32(double value);

// InitSliderSendVar: the slider's range, tick frequency and limit labels. Not
// enabled when LimInf equals LimSup or a figure does not fit the slider.
struct SliderSetup {
    bool enabled = false;
    int tickFrequency = 1;
    int minimum = 0;
    int maximum = 0;
    QString lbMin; // LimInf in FormatStr ("" when not enabled)
    QString lbMax;
};
SliderSetup InitSlider(const SendParVars& vars);

// SetSliderSendVar: the slider position of a value, held within minimum..maximum;
// none when the position does not fit.
std::optional<int> SliderPosition(double value, double fatSlider, int minimum, int maximum);

// Slider moved: the text of the position in FormatStr (tip text and value box).
QString SliderText(int position, const SendParVars& vars);

// A number in the general number form of the user's locale: up to 15 significant
// digits, no thousands separator, the locale's decimal separator when it is "," (any
// other separator gives ".", the only other one the request layer reads).
QString GeneralNumber(double value);

// The validation texts of LbErr.
QString NotANumberText();                             // "Value is not a Number"
QString OutOfRangeText(double limInf, double limSup); // "Value out of range " + limits
QString RunTimeErrorText(const QString& description); // "Error " + ... + " on value"

// Send: what pressing CmdInvia does with the typed text.
struct SendCheck {
    QString error;        // LbErr text; empty when the value may be sent
    bool numeric = false; // the text passed the numeric test (the slider then follows it)
    double value = 0;     // the typed value, display units
    double device = 0;    // value x FatMolt
    QString data;         // the request data: device value in the general number form
};
SendCheck CheckSend(const QString& text, const SendParVars& vars);

// The editor edits the polling address (command 6, or the local change of the box):
// only whole numbers pass, and the data is their plain decimal text.
bool IsPollingAddressEditor(const SendParVars& vars);
// The editor of the polling address: 0..lastAddress, command 6 with parameter 0 when
// a device is identified, else the local change of the box.
SendParVars PollingAddressVars(int lastAddress, bool identified);

} // namespace SendPar

namespace ParamEditor {

// Boxes of read-only device values: a double-click opens nothing.
bool IgnoresIndex(int index);
// Command that reads a box without a number before the editor opens.
int16_t ReadFirstCommand(int index);

// Where the editor opens: main top + topNum / topDen of the main window's height,
// main left + leftNum / leftDen of its width.
struct Placement {
    int topNum = 0;
    int topDen = 1;
    int leftNum = 0;
    int leftDen = 1;
};
QPoint Place(const Placement& placement, const QRect& mainGeometry);

// What a row depends on besides its index.
struct RowInputs {
    QString box33Text;    // TCfg_Param(33): lower range value
    QString box34Text;    // TCfg_Param(34): upper range value
    int serviceMode = -1; // code selected in CmbCfg_Param(18)
};

struct EditorRow {
    SendParVars vars; // HARTparcmd holds the device parameter number
    Placement placement;
};
// The editor of a main-window box; none for an index without a row.
std::optional<EditorRow> RowFor(int index, const RowInputs& inputs);

} // namespace ParamEditor
