-- The scores that give one, two and three stars, per level.
level1 = { 6000, 14000, 24000 }
level2 = { 8000, 18000, 30000 }
level3 = { 8000, 20000, 34000 }
