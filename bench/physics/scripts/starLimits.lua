-- No levels to rate: the host only needs the table.
level1 = 3
