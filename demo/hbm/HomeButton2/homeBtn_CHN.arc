Placeholder for the HOME button menu's Simplified Chinese layout archive: the headless menu only needs to be given one.
