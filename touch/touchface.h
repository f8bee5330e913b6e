#pragma once

// Which touch program runs: the message box, the keyboard and the prompts take their sizes,
// places and countdown from it. HallOrder is the default.
enum class TTouchFace { Order, Quick };

TTouchFace TouchFace();
void SetTouchFace(TTouchFace face);
