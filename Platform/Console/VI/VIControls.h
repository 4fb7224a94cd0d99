#pragma once
// The video output's test control, used by the harness's reset (Platform/Host/Harness.h).

/// Back to the start: no mode, no buffer shown or numbered, blank, scan read again from the settings
/// at the next VIInit. The retrace count goes on (it is the console's, not the output's).
void VIResetOutput();
