-- Level 3: a two-storey ice frame under a stone lid, a mixed tower, and a
-- target behind two stones.
-- Every block carries a skin of 0.1 units: a block stands 0.15 above what
-- it rests on (a round target 0.05), where the world holds it still;
-- placed edge to edge the blocks would start inside each other and push.
filename = "level3.lua"
theme = "WINTER"
physicsToWorld = 20
counts = { projectiles = { "SPLITTER", "BALL", "HEAVY", "SPLITTER" } }
world = {
    sling = { name = "sling", definition = "SLING", x = 6, y = 0, angle = 0 },
    ice_left = { name = "ice_left", definition = "ICE_PILLAR", x = 25, y = -1.65, angle = 0 },
    ice_right = { name = "ice_right", definition = "ICE_PILLAR", x = 29, y = -1.65, angle = 0 },
    ice_floor = { name = "ice_floor", definition = "ICE_PLANK", x = 27, y = -3.55, angle = 0 },
    target_low = { name = "target_low", definition = "TARGET", x = 27, y = -0.85, angle = 0 },
    ice_left_up = { name = "ice_left_up", definition = "ICE_PILLAR", x = 25.5, y = -5.45, angle = 0 },
    ice_right_up = { name = "ice_right_up", definition = "ICE_PILLAR", x = 28.5, y = -5.45, angle = 0 },
    target_up = { name = "target_up", definition = "TARGET", x = 27, y = -4.65, angle = 0 },
    lid = { name = "lid", definition = "STONE_PLANK", x = 27, y = -7.35, angle = 0 },
    tower_foot = { name = "tower_foot", definition = "STONE_SQUARE", x = 33, y = -1.15, angle = 0 },
    tower_middle = { name = "tower_middle", definition = "WOOD_SQUARE", x = 33, y = -3.3, angle = 0 },
    tower_top = { name = "tower_top", definition = "ICE_PLANK", x = 33, y = -4.7, angle = 0 },
    target_tower = { name = "target_tower", definition = "TARGET", x = 33, y = -5.8, angle = 0 },
    stone_front = { name = "stone_front", definition = "STONE_SMALL", x = 36, y = -0.65, angle = 0 },
    target_back = { name = "target_back", definition = "TARGET", x = 37.5, y = -0.85, angle = 0 },
    stone_back = { name = "stone_back", definition = "STONE_SMALL", x = 39, y = -0.65, angle = 0 },
}
