-- Read by the engine into the global table "blockTable" before it calls
-- createStartUpAssets(), and again by loadLevel(); without this file the
-- start shows an error box. setTheme() reads blockTable.themes, and a
-- projectile's hit reads blockTable.damageFactors; this game uses neither.
themes = {}
damageFactors = {}
