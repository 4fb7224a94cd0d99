Placeholder for the HOME button menu's Italian layout archive: the headless menu only needs to be given one.
