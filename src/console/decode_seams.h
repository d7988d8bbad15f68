// Seams through which the reply decoder reaches units that come later: the trend
// window (its samples and the dead band of its requested-position curve) and the
// version compatibility check of the versions window. Each unit installs its entry
// when it exists; until then the decoder's call does nothing. The versions window's
// two entries are filled from the start; tests replace them.
#pragma once

#include "link/decodehost.h"

#include <cstdint>
#include <functional>

namespace Seams {

// FrmGraf.AddPoint: one command-160 sample into the live curve set.
using TrendAddPointFn = std::function<void(const TrendSample& sample)>;
void SetTrendAddPoint(TrendAddPointFn fn);
void TrendAddPoint(const TrendSample& sample);

// FrmGraf.Grafico.SetCurveDeadBand(curve, deadBand, curve set) of the live trend view.
using TrendCurveDeadBandFn = std::function<void(int16_t curve, double deadBand, int16_t set)>;
void SetTrendCurveDeadBand(TrendCurveDeadBandFn fn);
void TrendCurveDeadBand(int16_t curve, double deadBand, int16_t set);

// General.CheckSWVersions(showIfProblem): the compatibility check, which parses the
// firmware text.
using CheckSWVersionsFn = std::function<int16_t(bool showIfProblem)>;
void SetCheckSWVersions(CheckSWVersionsFn fn);
int16_t CheckSWVersions(bool showIfProblem);

// General.ShowMinRequiredToolVersion(v): frmAbout.TCfg_Param_90 from the device's
// minimum required tool version (Cfg_Param 90).
using ShowMinRequiredToolVersionFn = std::function<void(int32_t v)>;
void SetShowMinRequiredToolVersion(ShowMinRequiredToolVersionFn fn);
void ShowMinRequiredToolVersion(int32_t v);

} // namespace Seams
