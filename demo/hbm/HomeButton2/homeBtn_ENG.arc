Placeholder for the HOME button menu's English layout archive: the headless menu only needs to be given one.
