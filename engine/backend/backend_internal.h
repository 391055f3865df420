#pragma once
// The two backends' factories and what they share. Backend-internal.
#include <memory>
#include <string>

#include "engine/backend/backend.h"

namespace engine {

class RenderSystem;

std::unique_ptr<Backend> MakeSdlBackend(const BackendOptions& options, std::string& error);
std::unique_ptr<Backend> MakeHeadlessBackend(const BackendOptions& options, std::string& error);

// Hands the renderer's device details and the output size to the platform services.
void PublishGraphics(RenderSystem& render);

}  // namespace engine
