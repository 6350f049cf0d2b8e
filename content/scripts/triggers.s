triggers
{
	font [-1]
	Init [()
	{
	}]
	Checkpoint [()
	{
		if (font = -1) { font = AddFont(28, 0, 700, 1, false, "Arial"); }
		DrawText(font, "Checkpoint", 20, 60, 255, 230, 120, 255);
	}]
}
