// The two ASPI entry points as plain C functions bound to one simulated
// layer, for tests that fill the program's AspiEntryPoints from it. The
// functions forward to the layer made current by BindEntryPoints: plain
// function pointers carry no object, so only one layer can be current.
#pragma once

#include "ports/aspi_entry_points.h"
#include "sim/core/aspi_layer.h"

namespace burnlet::sim {

// Makes layer the current one and returns the entry points that reach it.
AspiEntryPoints BindEntryPoints(SimulatedAspiLayer& layer);
// Detaches the current layer; the entry points then report no adapter and
// refuse every request. A layer detaches itself when it is destroyed.
void UnbindEntryPoints();
SimulatedAspiLayer* CurrentLayer();

}  // namespace burnlet::sim
