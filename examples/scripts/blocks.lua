-- Block, target and projectile definitions, the damage factors and the
-- themes. Sizes are world units (one unit is 20 pixels); the sprites are
-- drawn at their own size, so each matches its body.

-- The materials: how they take damage, sound and break.
materials = {
    wood = { hit = "wood_hit", crash = "wood_break", particles = "WOOD_SPLINTERS", points = 500 },
    stone = { hit = "stone_hit", crash = "stone_break", particles = "STONE_CHIPS", points = 800 },
    ice = { hit = "ice_hit", crash = "ice_break", particles = "ICE_SHARDS", points = 300 },
    target = { hit = "target_pop", crash = "target_pop", particles = "TARGET_POOF", points = 5000 },
}

-- sprite: the intact picture; damaged: shown once strength falls below half.
blocks = {
    WOOD_SQUARE = { material = "wood", width = 2, height = 2, density = 1.0, friction = 0.7, restitution = 0.1,
                    strength = 30, defence = 2, sprite = "WOOD_SQUARE_1", damaged = "WOOD_SQUARE_2" },
    WOOD_PLANK = { material = "wood", width = 4, height = 0.5, density = 1.0, friction = 0.7, restitution = 0.1,
                   strength = 18, defence = 1, sprite = "WOOD_PLANK_1", damaged = "WOOD_PLANK_2" },
    WOOD_PILLAR = { material = "wood", width = 0.5, height = 3, density = 1.0, friction = 0.7, restitution = 0.1,
                    strength = 18, defence = 1, sprite = "WOOD_PILLAR_1", damaged = "WOOD_PILLAR_2" },
    WOOD_SMALL = { material = "wood", width = 1, height = 1, density = 1.0, friction = 0.7, restitution = 0.1,
                   strength = 12, defence = 1, sprite = "WOOD_SMALL_1", damaged = "WOOD_SMALL_2" },
    STONE_SQUARE = { material = "stone", width = 2, height = 2, density = 2.5, friction = 0.9, restitution = 0.05,
                     strength = 70, defence = 5, sprite = "STONE_SQUARE_1", damaged = "STONE_SQUARE_2" },
    STONE_PLANK = { material = "stone", width = 4, height = 0.5, density = 2.5, friction = 0.9, restitution = 0.05,
                    strength = 40, defence = 4, sprite = "STONE_PLANK_1", damaged = "STONE_PLANK_2" },
    STONE_PILLAR = { material = "stone", width = 0.5, height = 3, density = 2.5, friction = 0.9, restitution = 0.05,
                     strength = 40, defence = 4, sprite = "STONE_PILLAR_1", damaged = "STONE_PILLAR_2" },
    STONE_SMALL = { material = "stone", width = 1, height = 1, density = 2.5, friction = 0.9, restitution = 0.05,
                    strength = 30, defence = 3, sprite = "STONE_SMALL_1", damaged = "STONE_SMALL_2" },
    ICE_SQUARE = { material = "ice", width = 2, height = 2, density = 0.8, friction = 0.2, restitution = 0.2,
                   strength = 14, defence = 0.5, sprite = "ICE_SQUARE_1", damaged = "ICE_SQUARE_2" },
    ICE_PLANK = { material = "ice", width = 4, height = 0.5, density = 0.8, friction = 0.2, restitution = 0.2,
                  strength = 9, defence = 0.5, sprite = "ICE_PLANK_1", damaged = "ICE_PLANK_2" },
    ICE_PILLAR = { material = "ice", width = 0.5, height = 3, density = 0.8, friction = 0.2, restitution = 0.2,
                   strength = 9, defence = 0.5, sprite = "ICE_PILLAR_1", damaged = "ICE_PILLAR_2" },
    ICE_SMALL = { material = "ice", width = 1, height = 1, density = 0.8, friction = 0.2, restitution = 0.2,
                  strength = 7, defence = 0.5, sprite = "ICE_SMALL_1", damaged = "ICE_SMALL_2" },
    -- Round targets: circles, knocked out like blocks.
    TARGET = { material = "target", shape = "circle", radius = 0.8, density = 0.8, friction = 0.6,
               restitution = 0.2, strength = 6, defence = 0, sprite = "TARGET_1", damaged = "TARGET_2", target = true },
}

-- special: what a click in flight does ("split" into three, "none"); text:
-- the id of its name in the language file. A projectile's damage is its
-- speed times its mass over 10, so the densities set how many hits a block
-- of each material takes.
projectiles = {
    BALL = { sprite = "BALL", radius = 0.5, density = 10.0, friction = 0.6, restitution = 0.3, special = "none",
             damageFactors = "BALL", text = "SHOT_BALL" },
    SPLITTER = { sprite = "SPLITTER", radius = 0.5, density = 6.0, friction = 0.6, restitution = 0.3,
                 special = "split", piece = "SPLIT_PIECE", damageFactors = "SPLITTER", text = "SHOT_SPLITTER" },
    SPLIT_PIECE = { sprite = "SPLIT_PIECE", radius = 0.35, density = 6.0, friction = 0.6, restitution = 0.3,
                    special = "none", damageFactors = "SPLITTER" },
    HEAVY = { sprite = "HEAVY", radius = 0.65, density = 14.0, friction = 0.8, restitution = 0.1, special = "none",
              damageFactors = "HEAVY", text = "SHOT_HEAVY" },
}

-- Per projectile kind: damage against each material, and how much of its
-- speed a projectile keeps after breaking through a block of it.
damageFactors = {
    BALL = { damageMultiplier = { wood = 1.0, stone = 0.7, ice = 1.2, target = 1.0 },
             velocityMultiplier = { wood = 0.8, stone = 0.5, ice = 0.9, target = 0.9 } },
    SPLITTER = { damageMultiplier = { wood = 0.8, stone = 0.4, ice = 2.5, target = 1.0 },
                 velocityMultiplier = { wood = 0.6, stone = 0.3, ice = 1.0, target = 0.9 } },
    HEAVY = { damageMultiplier = { wood = 1.2, stone = 1.6, ice = 1.0, target = 1.0 },
              velocityMultiplier = { wood = 0.9, stone = 0.8, ice = 1.0, target = 1.0 } },
}

-- Themes: the sky and ground colours and the scrolling layers. A background
-- layer is { name, sprite, parallax, scale, tiled, anchor x, v = drift }.
themes = {
    MEADOW = {
        color = { r = 150, g = 200, b = 240 },
        groundColor = { r = 110, g = 80, b = 46 },
        bgLayers = {
            { rect = { r = 190, g = 225, b = 250, a = 90 } },
            { "clouds", "SKY_CLOUDS", 0.1, 1, true, 4, v = 6 },
            { "far", "HILLS_FAR_MEADOW", 0.25, 1 },
            { "near", "HILLS_NEAR_MEADOW", 0.5, 1 },
        },
        fgLayers = { { "grass", "GRASS_STRIP", 1, 1 } },
    },
    DUSK = {
        color = { r = 240, g = 150, b = 110 },
        groundColor = { r = 80, g = 56, b = 40 },
        bgLayers = {
            { rect = { r = 120, g = 60, b = 120, a = 70 } },
            { "clouds", "SKY_CLOUDS", 0.1, 1, true, 4, v = 3 },
            { "far", "HILLS_FAR_DUSK", 0.25, 1 },
            { "near", "HILLS_NEAR_DUSK", 0.5, 1 },
        },
        fgLayers = { { "grass", "GRASS_STRIP", 1, 1 } },
    },
    WINTER = {
        color = { r = 200, g = 215, b = 235 },
        groundColor = { r = 235, g = 240, b = 250 },
        bgLayers = {
            { "clouds", "SKY_CLOUDS", 0.1, 1, true, 4, v = 10 },
            { "far", "HILLS_FAR_WINTER", 0.25, 1 },
            { "near", "HILLS_NEAR_WINTER", 0.5, 1 },
        },
        fgLayers = { { "grass", "GRASS_STRIP", 1, 1 } },
    },
}
