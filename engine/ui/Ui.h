#pragma once
// Start-up of the UI module: registers the UI components (Canvas, RectTransform, Image,
// Text, Button, CanvasGroup) with their authored fields and the .png sprite loader. Call
// after engine::InitCore.

namespace engine {

void RegisterUiTypes();

}  // namespace engine
