#pragma once
// Adds the renderer's components to the scene-tree dump: a sprite renderer's sprite, order,
// colour and flips, a camera's size and whether it is the main one. The render system
// registers them when it is made; registering again is harmless.
namespace engine {

void RegisterRenderTreeDump();

}  // namespace engine
