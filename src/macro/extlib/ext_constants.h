#pragma once
// The named constants of the general library, in registration order.
class TBaseBiML;

// Numeric constants, run-mode names (valued by their place in the chart library's series
// names), chart types, overlays, byte types, file attributes and message kinds and buttons.
void RegisterExtConstants(TBaseBiML& biml);
