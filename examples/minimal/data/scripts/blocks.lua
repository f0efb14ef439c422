-- Read by the engine into the global table "blockTable" before it calls
-- createStartUpAssets(), and again by every loadLevel(); without this file
-- the start shows an error box.
--
-- themes is for setTheme(); this game draws no theme.
themes = {}

-- When a projectile hits a block, the engine reads
-- damageFactors[<the projectile's damageFactors key>]: damageMultiplier and
-- velocityMultiplier, each by the block's materialName (1 for a material
-- not listed). Both tables must be there, or the contact fails the frame.
damageFactors = {
    shot = {
        damageMultiplier = { wood = 2 },
        velocityMultiplier = { wood = 0.8 },
    },
}

-- This game's own body definitions, used by its gamelogic.lua to build the
-- level's bodies. strength and materialName go into the body's table,
-- where the engine's contact scoring reads them.
ground = { sprite = "GROUND", width = 40, height = 2, density = 0, friction = 0.8, restitution = 0, z = 0 }
crate = { sprite = "CRATE", width = 2, height = 2, density = 1, friction = 0.6, restitution = 0.2, z = 1,
          strength = 40, materialName = "wood" }
