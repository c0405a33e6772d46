// The toolkit's widgets in each of their states for the gallery: buttons (idle, pressed, disabled, with
// picture and text titles), the modal dialog and message boxes (popping in, settled), touch sprites
// (idle, pressed, down frame, text, grey) and the check box (unchecked, checked, pressed).
#pragma once

class Gallery;

/// False when a strip could not be written.
bool widgetShots(Gallery& gallery);
