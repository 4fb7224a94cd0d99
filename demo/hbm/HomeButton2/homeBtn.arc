Placeholder for the HOME button menu's Japanese layout archive: the headless menu only needs to be given one.
