-- Read by the engine into the global table "particleTable" by every
-- loadLevel() (and by loadParticleFile()); without this file a level does
-- not load. This game has no particle systems.
particles = {}
