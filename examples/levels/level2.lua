-- Level 2: a stone-footed house of two floors and a small tower of stone
-- and ice.
-- Every block carries a skin of 0.1 units: a block stands 0.15 above what
-- it rests on (a round target 0.05), where the world holds it still;
-- placed edge to edge the blocks would start inside each other and push.
filename = "level2.lua"
theme = "DUSK"
physicsToWorld = 20
counts = { projectiles = { "BALL", "HEAVY", "SPLITTER", "BALL" } }
world = {
    sling = { name = "sling", definition = "SLING", x = 6, y = 0, angle = 0 },
    foot_left = { name = "foot_left", definition = "STONE_SQUARE", x = 26, y = -1.15, angle = 0 },
    foot_right = { name = "foot_right", definition = "STONE_SQUARE", x = 30, y = -1.15, angle = 0 },
    target_cellar = { name = "target_cellar", definition = "TARGET", x = 28, y = -0.85, angle = 0 },
    floor = { name = "floor", definition = "WOOD_PLANK", x = 28, y = -2.55, angle = 0 },
    wall_left = { name = "wall_left", definition = "WOOD_PILLAR", x = 26.5, y = -4.45, angle = 0 },
    wall_right = { name = "wall_right", definition = "WOOD_PILLAR", x = 29.5, y = -4.45, angle = 0 },
    target_room = { name = "target_room", definition = "TARGET", x = 28, y = -3.65, angle = 0 },
    roof = { name = "roof", definition = "STONE_PLANK", x = 28, y = -6.35, angle = 0 },
    target_roof = { name = "target_roof", definition = "TARGET", x = 28, y = -7.45, angle = 0 },
    ice_base = { name = "ice_base", definition = "STONE_SQUARE", x = 35, y = -1.15, angle = 0 },
    ice_cap = { name = "ice_cap", definition = "ICE_SMALL", x = 35, y = -2.8, angle = 0 },
    target_ice = { name = "target_ice", definition = "TARGET", x = 35, y = -4.15, angle = 0 },
}
