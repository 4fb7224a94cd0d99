Placeholder for the HOME button menu's Spanish layout archive: the headless menu only needs to be given one.
