-- The one level: read by loadLevel(levelPath .. "/level1") into the table
-- loadedObjects. The engine only checks that filename is this file's own
-- name; everything else is this game's own layout: one entry per body, a
-- definition of blocks.lua and the centre in world units (y grows downward).
filename = "level1.lua"
world = {
    ground = { definition = "ground", x = 20, y = 28 },
    crate1 = { definition = "crate", x = 20, y = 2 },
}
