-- Level 1: a wooden frame with a target inside and one on top, and an ice
-- tower. World units, y grows downward, the ground's top is y = 0.
-- Every block carries a skin of 0.1 units: a block stands 0.15 above what
-- it rests on (a round target 0.05), where the world holds it still;
-- placed edge to edge the blocks would start inside each other and push.
filename = "level1.lua"
theme = "MEADOW"
physicsToWorld = 20
counts = { projectiles = { "BALL", "BALL", "SPLITTER", "BALL" } }
world = {
    sling = { name = "sling", definition = "SLING", x = 6, y = 0, angle = 0 },
    pillar_left = { name = "pillar_left", definition = "WOOD_PILLAR", x = 26, y = -1.65, angle = 0 },
    pillar_right = { name = "pillar_right", definition = "WOOD_PILLAR", x = 30, y = -1.65, angle = 0 },
    roof = { name = "roof", definition = "WOOD_PLANK", x = 28, y = -3.55, angle = 0 },
    target_inside = { name = "target_inside", definition = "TARGET", x = 28, y = -0.85, angle = 0 },
    crate = { name = "crate", definition = "WOOD_SQUARE", x = 28, y = -4.95, angle = 0 },
    target_top = { name = "target_top", definition = "TARGET", x = 28, y = -6.8, angle = 0 },
    ice_low = { name = "ice_low", definition = "ICE_SQUARE", x = 34, y = -1.15, angle = 0 },
    ice_high = { name = "ice_high", definition = "ICE_SQUARE", x = 34, y = -3.3, angle = 0 },
    target_ice = { name = "target_ice", definition = "TARGET", x = 34, y = -5.15, angle = 0 },
    box = { name = "box", definition = "WOOD_SMALL", x = 37, y = -0.65, angle = 0 },
}
