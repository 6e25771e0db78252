/*
 * Checks when two draw calls, and two lists of them, count as equal. A table of small functions
 * each changes one field of a copied call, and the copy must then differ from the original. The
 * uploaded texture pointer is the exception and must not affect the result. Lists are compared by
 * content, order and length.
 */
#include "platform/engine/draw_list.h"

#include <gtest/gtest.h>

namespace {

using Engine::DrawList;

// Whether a frame is shown again rests on this comparison: a field it missed would leave a stale
// picture on screen.
TEST(DrawListTest, CallsDifferInEveryFieldThatChangesThePicture) {
    // Fields not set here keep their defaults, so a change in the table has to pick a value other
    // than the default, or its case fails even with a correct comparison.
    DrawList::Call base;
    base.kind = DrawList::Kind::Image;
    base.rect = {10, 20, 30, 40};
    base.textureId = 7;
    base.text = "Stake";
    struct Case {
        const char* name;
        void (*change)(DrawList::Call&);
    };
    const Case cases[] = {
        {"kind", [](DrawList::Call& c) { c.kind = DrawList::Kind::Fill; }},
        {"rect", [](DrawList::Call& c) { c.rect.h = 41; }},
        {"colour", [](DrawList::Call& c) { c.color.a = 254; }},
        {"gradient bottom", [](DrawList::Call& c) { c.second.r = 1; }},
        {"radius", [](DrawList::Call& c) { c.a = 0.5f; }},
        {"softness", [](DrawList::Call& c) { c.b = 1; }},
        {"ring fill", [](DrawList::Call& c) { c.c = 0.25f; }},
        {"ring start", [](DrawList::Call& c) { c.d = 90; }},
        {"direction or weight", [](DrawList::Call& c) { c.flag = true; }},
        {"alignment", [](DrawList::Call& c) { c.align = Engine::TextAlign::Right; }},
        {"tint", [](DrawList::Call& c) { c.style.tint.g = 0; }},
        {"rotation", [](DrawList::Call& c) { c.style.rotation = 1; }},
        {"fill amount", [](DrawList::Call& c) { c.style.fillAmount = 0.5f; }},
        {"picture", [](DrawList::Call& c) { c.textureId = 8; }},
        {"text", [](DrawList::Call& c) { c.text = "Stakes"; }},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the changes from adding up, so a failure points to one
        // field.
        DrawList::Call changed = base;
        c.change(changed);
        EXPECT_FALSE(changed == base) << c.name;
    }
    DrawList::Call reuploaded = base;
    // Any non-null address will do here; it is no real texture and must not be followed.
    reuploaded.uploaded = reinterpret_cast<SDL_Texture*>(&reuploaded);
    EXPECT_TRUE(reuploaded == base) << "the upload is the renderer's business, not the picture's";
}

TEST(DrawListTest, ListsAreEqualCallForCallInOrder) {
    DrawList::Call fill, clip;
    clip.kind = DrawList::Kind::PushClip;
    DrawList a, b;
    a.Add(fill);
    a.Add(clip);
    b.Add(clip);
    b.Add(fill);
    EXPECT_FALSE(a == b);
    // With only the fill added back, b is a leading part of a, which catches a comparison that
    // stops at the shorter list.
    b.Clear();
    b.Add(fill);
    EXPECT_FALSE(a == b);
    b.Add(clip);
    EXPECT_TRUE(a == b);
}

}  // namespace
