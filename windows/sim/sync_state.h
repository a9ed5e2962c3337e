// SPDX-License-Identifier: Apache-2.0
// Internal: the simulated desktop's mutexes, properties and pointer tracking
// start afresh with the desktop.
#pragma once

namespace simdesk {
void ResetSyncState();
} // namespace simdesk
