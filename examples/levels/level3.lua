-- Level 3: a stone bunker with an ice room on its lid, a stone tower, and
-- a target walled in by stones. Stone takes the heavy ball; the ice above
-- is the blue ball's.
-- Every block carries a skin of 0.1 units: a block stands 0.15 above what
-- it rests on (a round target 0.05), where the world holds it still;
-- placed edge to edge the blocks would start inside each other and push.
filename = "level3.lua"
theme = "WINTER"
physicsToWorld = 20
counts = { projectiles = { "SPLITTER", "HEAVY", "BALL", "HEAVY" } }
world = {
    sling = { name = "sling", definition = "SLING", x = 6, y = 0, angle = 0 },
    stone_left = { name = "stone_left", definition = "STONE_PILLAR", x = 23, y = -1.65, angle = 0 },
    stone_right = { name = "stone_right", definition = "STONE_PILLAR", x = 27, y = -1.65, angle = 0 },
    lid = { name = "lid", definition = "STONE_PLANK", x = 25, y = -3.55, angle = 0 },
    target_low = { name = "target_low", definition = "TARGET", x = 25, y = -0.85, angle = 0 },
    ice_left_up = { name = "ice_left_up", definition = "ICE_PILLAR", x = 23.5, y = -5.45, angle = 0 },
    ice_right_up = { name = "ice_right_up", definition = "ICE_PILLAR", x = 26.5, y = -5.45, angle = 0 },
    target_up = { name = "target_up", definition = "TARGET", x = 25, y = -4.65, angle = 0 },
    ice_roof = { name = "ice_roof", definition = "ICE_PLANK", x = 25, y = -7.35, angle = 0 },
    tower_foot = { name = "tower_foot", definition = "STONE_SQUARE", x = 31, y = -1.15, angle = 0 },
    tower_middle = { name = "tower_middle", definition = "STONE_SQUARE", x = 31, y = -3.3, angle = 0 },
    target_tower = { name = "target_tower", definition = "TARGET", x = 31, y = -5.15, angle = 0 },
    stone_front = { name = "stone_front", definition = "STONE_SQUARE", x = 34.5, y = -1.15, angle = 0 },
    target_back = { name = "target_back", definition = "TARGET", x = 36.5, y = -0.85, angle = 0 },
    stone_back = { name = "stone_back", definition = "STONE_SMALL", x = 38, y = -0.65, angle = 0 },
}
