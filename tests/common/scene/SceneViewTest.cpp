// The view's zoom rules without a host: the wheel's eased steps and their
// extension, the pinch against the zoom of its first frame, and the scripts'
// scale resetting the zoom change. Two views never share a gesture.
#include "scene/SceneView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

void pinchAt(SceneView& view, std::vector<math::float2> touches)
{
    view.pinch(touches.data(), static_cast<int>(touches.size()));
}

TEST(SceneViewTest, AWheelClickEasesToItsStepInHalfASecond)
{
    struct Case
    {
        const char* what;
        float startScale;
        int clicks;
        bool fine;
        float target;
    };
    const Case cases[] = {
        {"a click at zoom 1 steps 0.2", 1.0f, 1, false, 1.2f},
        {"below zoom 1 the step is 0.1", 0.5f, 1, false, 0.6f},
        {"fine steps are a twentieth", 1.0f, 1, true, 1.01f},
        {"clicks multiply the step", 2.0f, -3, false, 1.4f},
        {"the zoom stops at its lower bound", 0.05f, -5, false, SceneView::MIN_ZOOM},
        {"and at its upper bound", 99.9f, 5, false, SceneView::MAX_ZOOM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SceneView view;
        view.setWorldScale(c.startScale, 1);
        view.wheel(c.clicks, c.fine);
        EXPECT_FLOAT_EQ(c.startScale, view.getZoomAtLastWheel());
        // Halfway through, the cubic ease-out has covered 7/8 of the way.
        view.animateZoom(0.25f);
        EXPECT_NEAR(c.startScale + 0.875f * (c.target - c.startScale), view.getZoom(), 1e-4);
        view.animateZoom(0.3f);
        EXPECT_FLOAT_EQ(c.target, view.getZoom());
        // Finished: nothing moves any more.
        view.animateZoom(1);
        EXPECT_FLOAT_EQ(c.target, view.getZoom());
    }
}

TEST(SceneViewTest, AClickDuringTheAnimationExtendsIt)
{
    SceneView view;
    view.wheel(1, false);
    view.animateZoom(0.1f);
    const float reached = view.getZoom();
    EXPECT_NEAR(1.0976f, reached, 1e-4);
    view.wheel(1, false);
    EXPECT_FLOAT_EQ(reached, view.getZoomAtLastWheel());
    // Half a step more (to 1.3), over the 0.9 s left of a second from the first click.
    view.animateZoom(0.45f);
    EXPECT_NEAR(reached + 0.875f * (1.3f - reached), view.getZoom(), 1e-4);
    view.animateZoom(0.5f);
    EXPECT_FLOAT_EQ(1.3f, view.getZoom());
}

TEST(SceneViewTest, TheScriptsScaleSetsTheZoomWithoutAChange)
{
    SceneView view;
    view.wheel(1, false);
    view.animateZoom(0.1f);
    view.setTopLeft(4, 5);
    view.setWorldScale(0.25f, 0.5f);
    EXPECT_EQ(4.0f, view.getTopLeftX());
    EXPECT_EQ(5.0f, view.getTopLeftY());
    EXPECT_EQ(0.25f, view.getWorldScale());
    EXPECT_EQ(0.5f, view.getMinWorldScale());
    EXPECT_EQ(view.getZoom(), view.getZoomAtLastWheel());
    EXPECT_EQ(0.25f, view.getZoom());
}

TEST(SceneViewTest, APinchScalesTheZoomOfItsFirstFrame)
{
    SceneView view;
    view.setWorldScale(2, 1);
    pinchAt(view, {{100, 100}, {200, 100}});
    EXPECT_FLOAT_EQ(2.0f, view.getZoom());
    pinchAt(view, {{100, 100}, {100, 400}});
    EXPECT_FLOAT_EQ(6.0f, view.getZoom());
    pinchAt(view, {{100, 100}, {150, 100}});
    EXPECT_FLOAT_EQ(1.0f, view.getZoom());
    // One finger lifted ends the gesture; the next one starts from the zoom then.
    pinchAt(view, {{100, 100}});
    pinchAt(view, {{0, 0}, {10, 0}});
    pinchAt(view, {{0, 0}, {30, 0}});
    EXPECT_FLOAT_EQ(3.0f, view.getZoom());
    // Three fingers are no pinch either.
    pinchAt(view, {{0, 0}, {30, 0}, {60, 0}});
    pinchAt(view, {{0, 0}, {10, 0}});
    pinchAt(view, {{0, 0}, {20, 0}});
    EXPECT_FLOAT_EQ(6.0f, view.getZoom());
}

TEST(SceneViewTest, APinchFromOneSpotHasNoDistanceToScaleBy)
{
    SceneView view;
    pinchAt(view, {{50, 50}, {50, 50}});
    pinchAt(view, {{50, 50}, {90, 50}});
    EXPECT_FLOAT_EQ(1.0f, view.getZoom());
    EXPECT_TRUE(std::isfinite(view.getZoom()));
}

TEST(SceneViewTest, TwoViewsPinchOnTheirOwn)
{
    SceneView first;
    SceneView second;
    second.setWorldScale(4, 1);
    pinchAt(first, {{0, 0}, {10, 0}});
    // The second view's gesture starts at its own first frame and zoom.
    pinchAt(second, {{0, 0}, {100, 0}});
    pinchAt(first, {{0, 0}, {20, 0}});
    pinchAt(second, {{0, 0}, {50, 0}});
    EXPECT_FLOAT_EQ(2.0f, first.getZoom());
    EXPECT_FLOAT_EQ(2.0f, second.getZoom());
}

} // namespace
