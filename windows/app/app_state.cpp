// SPDX-License-Identifier: Apache-2.0
#include "app/app_state.h"

namespace {

// The record is mostly empty text buffers: set as the program starts, from
// its defaults, it takes no room in the executable's file.
AppStateRecord DefaultAppState() {
    return AppStateRecord();
}

} // namespace

AppStateRecord AppState = DefaultAppState();
