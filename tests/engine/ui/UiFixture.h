#pragma once
// A world with the UI types registered, a 1080 × 1920 screen (canvas units = pixels) and
// builders for canvases, rects, images and buttons, plus a recorder of the pointer events
// and clicks that reach objects, so a case asserts what happened and in what order.

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiLayer.h"
#include "engine/ui/UiTesting.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace springline_test {

inline std::filesystem::path UiContentDir() { return std::filesystem::path(SPRINGLINE_SOURCE_DIR) / "tests/engine/ui/content"; }

// Records "down:Name", "up:Name" and "click:Name" for the object it sits on.
class PointerRecorder : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerClickHandler {
public:
    explicit PointerRecorder(std::vector<std::string>* log) : m_Log(log) {}
    void OnPointerDown(const engine::PointerEventData& d) override { Add("down", d); }
    void OnPointerUp(const engine::PointerEventData& d) override { Add("up", d); }
    void OnPointerClick(const engine::PointerEventData& d) override { Add("click", d); }
    engine::PointerEventData last;

private:
    void Add(const char* what, const engine::PointerEventData& d)
    {
        last = d;
        m_Log->push_back(std::string(what) + ":" + GetSceneObject().Name());
    }
    std::vector<std::string>* m_Log;
};

struct RectSpec {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 anchoredPosition{0, 0};
    engine::Vec2 sizeDelta{100, 100};
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::InitCore(UiContentDir());
        engine::RegisterUiTypes();
        engine::Screen::SetSize(1080, 1920);
    }
    void TearDown() override { engine::Input::Reset(); }

public:
    // Public, so table cases can build with them.
    engine::SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0, engine::SceneObject* parent = nullptr)
    {
        auto* o = world.CreateObject(name, parent);
        o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
        return o;
    }

    engine::SceneObject* MakeRect(const std::string& name, engine::SceneObject* parent, const RectSpec& s)
    {
        auto* o = world.CreateObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = s.anchorMin;
        rt->anchorMax = s.anchorMax;
        rt->pivot = s.pivot;
        rt->anchoredPosition = s.anchoredPosition;
        rt->sizeDelta = s.sizeDelta;
        return o;
    }

    // A centred image of the given size at a position from the canvas centre.
    engine::SceneObject* MakeImage(const std::string& name, engine::SceneObject* parent, engine::Vec2 position,
                                   engine::Vec2 size = {200, 100})
    {
        auto* o = MakeRect(name, parent, {.anchoredPosition = position, .sizeDelta = size});
        o->AddComponent<engine::Image>();
        return o;
    }

    // An image with a button and a click counter, plus a recorder of its pointer events.
    engine::Button* MakeButton(const std::string& name, engine::SceneObject* parent, engine::Vec2 position,
                               engine::Vec2 size = {200, 100})
    {
        auto* o = MakeImage(name, parent, position, size);
        auto* b = o->AddComponent<engine::Button>();
        m_Subs.push_back(b->onClick.Subscribe([this, name] { clicks.push_back(name); }));
        o->AddComponent<PointerRecorder>(&events);
        return b;
    }

    // Screen point of a canvas-space point on a 1080 × 1920 screen: the canvas centre plus an offset.
    static engine::Vec2 Centre(engine::Vec2 offset = {0, 0}) { return engine::Vec2(540, 960) + offset; }

    engine::World world;
    std::vector<std::string> clicks;  // onClick of the buttons made here, by name
    std::vector<std::string> events;  // pointer events, "down:Name"

private:
    std::vector<engine::Subscription> m_Subs;
};

}  // namespace springline_test
