#pragma once
// Adds the UI's fields to the scene-tree dump (the app's --dump-tree): each rect's anchored
// position, size and world rect, labels' text, images' sprite and fill, widget values.
// The UI system calls it once; calling it again changes nothing.
namespace engine {
void RegisterUiTreeDump();
}
