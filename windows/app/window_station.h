// SPDX-License-Identifier: Apache-2.0
// Whether anyone can see the program's windows.
#pragma once

// False only when the system says the process's window station is not
// visible (WSF_VISIBLE clear), as a service's or a non-interactive task's is.
// When the question cannot be answered, the station counts as visible: the
// program then runs as it always has.
bool WindowStationVisible();
