// Test support of the registry tests: a registry on a recording device with
// the generated fixture folder as its base path.
#ifndef TESTS_GAME_REGISTRYFIXTURE_H
#define TESTS_GAME_REGISTRYFIXTURE_H

#include "AssetFixtures.h"
#include "support/RecordingContext.h"

#include <game/Resources.h>
#include <lang/Ptr.h>

#include <vector>

struct Registry
{
    lang::Ptr<test::RecordingContext> device = new test::RecordingContext;
    lang::Ptr<game::Resources> resources = new game::Resources(device.get());

    Registry() { resources->setPath(assetFolder().c_str()); }

    // Width, height and pivot of a name as the registry answers them.
    std::vector<int> metrics(const char* name) const
    {
        return {resources->getSpriteWidth(name), resources->getSpriteHeight(name), resources->getSpritePivotX(name),
                resources->getSpritePivotY(name)};
    }
};

#endif
