// The game's own code lands here.
