/* Production plan: two products share machine hours, labour and storage. */
max: 143 chairs + 60 tables;

machine: 120 chairs + 210 tables <= 15000;
labour:  110 chairs +  30 tables <= 4000;
storage:     chairs +      tables <= 75;
