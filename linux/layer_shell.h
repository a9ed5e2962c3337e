// SPDX-License-Identifier: Apache-2.0
// A popup that stands in a corner of a Wayland output: a layer surface on
// the top layer, anchored to its corner, inside the area the panels' exclusive
// zones leave. A slide shows the part of the popup that the shared path has
// inside that area, since a surface cannot be clipped at the area's edge.
#pragma once

#include "linux/popup.h"

// The default display is a Wayland one whose compositor offers the layer shell.
bool LayerShellSupported();

// Makes the unrealized popup window a layer surface; gives the widget that
// the window is to hold: content itself, or for a slide a clip around it.
GtkWidget* MakeLayerSurface(Popup* popup, GtkWidget* content);

// Shows the layer surface flush in its corner, or slides it in.
// slides false: a popup that replaces one shows whole in its corner at once.
void ShowLayerSurface(Popup* popup, bool slides);

// The slide has not yet brought any of the popup inside the area: nothing
// else is to show it.
bool LayerSurfaceUnseen(const Popup* popup);
