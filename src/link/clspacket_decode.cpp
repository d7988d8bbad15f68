// The reply decoder of clsPacket: the only way device data reaches the windows
// and stores (identity, live variables, message, tag, descriptor and date,
// additional status, firmware version, trend samples, parameter values).
#include "link/clspacket.h"

// SEAM, to be filled by the reply decoder: until it is built a good reply is
// parsed and classified but writes nothing into the windows or stores (not even
// the device's preamble count, which the identity branch sets through
// SetNumPreambles). It must not report or invent values meanwhile.
void clsPacket::DecodeResponse() {}
