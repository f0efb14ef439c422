-- No block materials: the boxes are made by the scene script directly.
box = {}
